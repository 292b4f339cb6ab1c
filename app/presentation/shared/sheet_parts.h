#pragma once

class QFrame;
class QString;
class QWidget;

namespace quillet {

class CloseButton;

// The thin horizontal line under a sheet's title row.
QFrame *hairLine(QWidget *parent);

// The round close button of a sheet's title row: it closes the sheet that holds content.
CloseButton *sheetCloseButton(QWidget *content, const QString &objectName);

// The short bar at the top of a bottom sheet that shows it can be pulled.
QWidget *grabHandle(QWidget *parent);

} // namespace quillet
