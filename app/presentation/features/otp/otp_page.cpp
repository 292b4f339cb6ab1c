/*
 * Runs code entry through four single-digit boxes and a hidden field for the system's autofill.
 * The first box also accepts a whole pasted code. Edits reach onChanged or handleAutofill, which
 * fill the boxes and call verifyOtp once four digits are in. verifyOtp checks the code through the
 * AuthRepository while the spinner shows. Success replaces the route; failure empties the boxes
 * and shows the error. m_boxTexts mirrors what each box last held so that edits that change
 * nothing are ignored, and m_loading stops a second check from starting while one runs.
 */
#include "presentation/features/otp/otp_page.h"

#include "core/errors/app_exception.h"
#include "data/repositories/auth_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/login/persian_to_english_number_formatter.h"
#include "presentation/features/login/sign_in_style.h"
#include "presentation/shared/centered_column.h"
#include "presentation/shared/line_icons.h"
#include "presentation/shared/entrance_animation.h"
#include "presentation/shared/error_box.h"
#include "presentation/shared/formatted_text_field.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

namespace {

QString asciiDigits(const QString &text)
{
    // Every character except '0' to '9' is dropped, so "12-34" gives "1234".
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

} // namespace

OtpPage::OtpPage(const QString &languageCode, const QString &phoneNumber, SignInServices services, QWidget *parent)
    : QWidget(parent)
    , m_texts(lookupAppLocalizations(languageCode))
    , m_phoneNumber(phoneNumber)
    , m_repository(services.authRepository ? std::move(services.authRepository) : ApplicationRepositories::signIn())
{
    setObjectName(QStringLiteral("otpPage"));
    const Qt::LayoutDirection direction = LanguageDirection::of(languageCode);
    setLayoutDirection(direction);

    auto *content = new CenteredColumn(440);
    auto *column = content->columnLayout();
    column->setSpacing(0);

    auto *back = new QPushButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(LineIcons::backIcon(direction, 24));
    back->setIconSize(QSize(24, 24));
    back->setStyleSheet(QStringLiteral("padding: 4px; min-width: 0;")); // the arrow lines up with the text below
    connect(back, &QPushButton::clicked, this, [this] {
        // With no navigator above the page, the button does nothing.
        if (auto *navigator = Navigator::of(this))
            navigator->pop();
    });
    column->addWidget(back, 0, Qt::AlignLeading);
    column->addSpacing(12);
    auto *title = SignInStyle::wrappedText(m_texts.otpTitle(), 24, QFont::Bold, AppTheme::color(AppTheme::Color::Text));
    title->setObjectName(QStringLiteral("otpTitle"));
    column->addWidget(title);
    column->addSpacing(10);
    column->addWidget(SignInStyle::wrappedText(m_texts.otpSubtitle(), 14, QFont::Normal, SignInStyle::kDimmed));
    column->addSpacing(20);
    m_errorBox = new ErrorBox;
    m_errorBox->setLayoutDirection(direction);
    column->addWidget(m_errorBox);
    column->addSpacing(16);

    // The code reads left to right in every language, box 0 at the left.
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("otpRow"));
    // Forced left to right so that box 0 stays leftmost even on a right-to-left page.
    row->setLayoutDirection(Qt::LeftToRight);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        // Stretches between the boxes spread the four across the column's width.
        if (i > 0)
            rowLayout->addStretch();
        rowLayout->addWidget(buildOtpField(i));
    }
    column->addWidget(row);

    // Never seen: the one-time-code autofill of the system lands here.
    m_autofillField = new FormattedTextField(row);
    m_autofillField->setObjectName(QStringLiteral("otpAutofill"));
    m_autofillField->setAutofillHint(QStringLiteral("oneTimeCode"));
    m_autofillField->setFormatters({PersianToEnglishNumberFormatter::formatter(), FormattedTextField::digitsOnly(),
                                    FormattedTextField::lengthLimit(4)});
    m_autofillField->setGeometry(-9999, 0, 1, 1);
    // Out of the Tab chain: typing into a field nobody sees could start a check nobody saw.
    m_autofillField->setFocusPolicy(Qt::NoFocus);
    connect(m_autofillField, &QLineEdit::textChanged, this, [this] { handleAutofill(); });

    m_spinner = new SpinnerWidget(nullptr, AppTheme::color(AppTheme::Color::Text), 24);
    // Shown only while m_loading is true, through refresh.
    m_spinner->hide();
    column->addSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);

    EntranceAnimation::start(content->column());
    QPointer<OtpPage> self(this);
    // Focus is deferred to the event loop, and the QPointer skips it if the page is destroyed
    // before the timer fires.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_boxes[0]->setFocus();
    });
}

OtpPage::~OtpPage() = default;

QWidget *OtpPage::buildOtpField(int index)
{
    auto *box = new FormattedTextField;
    box->setObjectName(QStringLiteral("otpBox%1").arg(index));
    box->setFixedSize(72, 48);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(AppFonts::uiFont(20, QFont::Bold));
    box->setStyleSheet(SignInStyle::fieldRule() + QStringLiteral("QLineEdit { padding: 0; }"));
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    // The first box takes a whole pasted code; its limit runs before the digit filter.
    box->setFormatters({PersianToEnglishNumberFormatter::formatter(), FormattedTextField::lengthLimit(index == 0 ? 4 : 1),
                        FormattedTextField::digitsOnly()});
    if (index == 0)
        box->setAutofillHint(QStringLiteral("oneTimeCode"));
    connect(box, &FormattedTextField::userEdited, this, [this, index](const QString &text) {
        if (text == m_boxTexts[index])
            return; // a refused keystroke changes nothing
        m_boxTexts[index] = text;
        onChanged(index, text);
    });
    // Boxes are stored by index as the constructor builds the row; later code reaches each box by
    // that index.
    m_boxes[index] = box;
    return box;
}

void OtpPage::onChanged(int index, const QString &text)
{
    // Any edit clears a shown error at once.
    if (m_errorMessage) {
        m_errorMessage.reset();
        refresh();
    }
    // A paste into box 0 is spread only when it holds exactly four ASCII digits: "1234" puts one
    // digit in each box and starts the check. A paste of two digits stays in box 0, and nothing
    // else happens.
    if (index == 0 && text.size() > 1) {
        const QString digits = asciiDigits(text);
        if (digits.size() == 4) {
            fillBoxes(digits);
            verifyOtp();
            return;
        }
    }
    // One digit moves on: boxes 0 to 2 pass focus to the next box, and box 3 drops focus and
    // starts the check.
    if (text.size() == 1) {
        if (index >= 3) {
            m_boxes[3]->clearFocus();
            verifyOtp();
        } else {
            m_boxes[index + 1]->setFocus();
        }
    } else if (text.isEmpty() && index > 0) {
        m_boxes[index - 1]->setFocus();
    }
}

void OtpPage::handleAutofill()
{
    const QString digits = asciiDigits(m_autofillField->text());
    // Partial autofill text is ignored until all four digits are there.
    if (digits.size() != 4)
        return;
    fillBoxes(digits);
    m_autofillField->clearFocus();
    verifyOtp();
}

void OtpPage::fillBoxes(const QString &digits)
{
    for (int i = 0; i < 4; ++i) {
        // The mirror is set together with the box so that the next user edit is compared with what
        // the box now shows; digits must hold four characters.
        m_boxTexts[i] = digits.mid(i, 1);
        m_boxes[i]->setText(m_boxTexts[i]);
        m_boxes[i]->deselect();
        m_boxes[i]->clearFocus();
    }
}

void OtpPage::refresh()
{
    m_errorBox->setMessage(m_errorMessage);
    m_spinner->setVisible(m_loading);
}

QCoro::Task<> OtpPage::verifyOtp()
{
    // One check at a time: a code is good for one use only.
    if (m_loading)
        co_return;
    QString code;
    for (const FormattedTextField *box : m_boxes)
        code += box->text();
    // An empty box leaves the code short of four characters, and then no check starts.
    if (code.size() != 4)
        co_return;

    m_loading = true;
    m_errorMessage.reset();
    // Clears any old error and shows the spinner before the wait.
    refresh();

    QPointer<OtpPage> self(this);
    const auto repository = m_repository; // outlives the page while the check runs
    std::optional<QString> error;
    try {
        co_await repository->verifyOtp(m_phoneNumber, code);
    } catch (const AppException &e) {
        // An AppException's message loses its "VideoException: " prefix; any other exception shows
        // kUnexpectedError instead.
        error = e.toString().remove(QStringLiteral("VideoException: "));
    } catch (...) {
        error = QString::fromLatin1(kUnexpectedError);
    }
    // The page can be destroyed during the wait, e.g. by the back button, and then none of its
    // members may be touched.
    if (!self)
        co_return;
    if (!error) {
        // The route is replaced rather than pushed, so code entry is not left behind. m_loading
        // stays true, so no second check can start.
        if (auto *navigator = Navigator::of(this))
            navigator->replaceNamed(routes::kAiPortrait);
        co_return;
    }
    m_loading = false;
    m_errorMessage = error;
    // Emptied by the program: the error stays until the user types again.
    for (int i = 0; i < 4; ++i) {
        m_boxTexts[i].clear();
        m_boxes[i]->setText(QString());
        // The caret goes back to 0 so the next digit starts fresh.
        m_boxes[i]->setCursorPosition(0);
    }
    m_boxes[0]->setFocus();
    // Hides the spinner and shows the error.
    refresh();
}

} // namespace quillet
