#pragma once

class QFrame;
class QWidget;

namespace quillet {

// The thin horizontal line under a sheet's title row.
QFrame *hairLine(QWidget *parent);

// The short bar at the top of a bottom sheet that shows it can be pulled.
QWidget *grabHandle(QWidget *parent);

} // namespace quillet
