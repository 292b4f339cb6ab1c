/*
 * A sign-in screen that asks for a mobile number and requests a one-time code for it. The
 * constructor builds a centred column (header, number field, a VPN hint outside English, error
 * box, continue button), with a version line and terms link beneath. Every edit runs refresh,
 * which enables continue only for eleven digits while no request is running. Enter or continue
 * runs handleMobileLogin, which validates the number, calls requestOtp, shows any error in the box
 * and, on success, pushes the OTP route with the formatted number.
 */
#include "presentation/features/login/login_page.h"

#include "core/errors/app_exception.h"
#include "data/repositories/auth_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/info_sheets/info_bottom_sheet.h"
#include "presentation/features/info_sheets/info_sheets.h"
#include "presentation/features/login/persian_to_english_number_formatter.h"
#include "presentation/features/login/sign_in_style.h"
#include "presentation/shared/app_version.h"
#include "presentation/shared/centered_column.h"
#include "presentation/shared/entrance_animation.h"
#include "presentation/shared/error_box.h"
#include "presentation/shared/formatted_text_field.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/progress_button.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

namespace {

QString withoutBlanksAndHyphens(QString text)
{
    // Compiled once, since it is static. For example, "0912 345-6789" becomes "09123456789".
    static const QRegularExpression blanksAndHyphens(QStringLiteral("[\\s-]"));
    return text.remove(blanksAndHyphens);
}

} // namespace

LoginPage::LoginPage(const QString &languageCode, SignInServices services, QWidget *parent)
    : QWidget(parent)
    , m_texts(lookupAppLocalizations(languageCode))
    , m_english(languageCode == QLatin1String("en"))
    , m_repository(services.authRepository ? std::move(services.authRepository) : ApplicationRepositories::signIn())
    , m_content(new CenteredColumn(440))
{
    setObjectName(QStringLiteral("loginPage"));
    const Qt::LayoutDirection direction = LanguageDirection::of(languageCode);
    setLayoutDirection(direction);

    auto *column = m_content->columnLayout();
    column->setSpacing(0);
    column->addWidget(buildHeaderSection());
    column->addSpacing(28);
    column->addWidget(buildMobileInputField());
    if (!m_english) {
        auto *hint = SignInStyle::wrappedText(m_texts.loginVpnHint(), 12, QFont::Normal, SignInStyle::kDimmed);
        hint->setObjectName(QStringLiteral("vpnHint"));
        column->addSpacing(10);
        column->addWidget(hint);
    }
    m_errorBox = new ErrorBox;
    m_errorBox->setLayoutDirection(direction);
    column->addSpacing(14);
    column->addWidget(m_errorBox);
    column->addSpacing(14);
    column->addWidget(buildContinueButton());

    // Starts empty and hidden, and is filled in when the version has been read.
    m_versionLine = AppFonts::mixedUiText({}, AppFonts::uiFont(12), Qt::AlignCenter);
    m_versionLine->setObjectName(QStringLiteral("versionLine"));
    m_versionLine->setStyleSheet(SignInStyle::colorRule(SignInStyle::kDimmed));
    m_versionLine->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(6);
    layout->addWidget(m_content, 1);
    layout->addWidget(m_versionLine);
    layout->addWidget(buildTermsText(), 0, Qt::AlignHCenter);

    EntranceAnimation::start(m_content->column());
    QPointer<LoginPage> self(this);
    // The callback may come after the page is gone, so it checks self before touching any member.
    AppVersion::readLater(this, [self](const QString &version) {
        if (!self)
            return;
        self->m_version = version;
        self->m_versionLine->setText(self->m_texts.appVersionLine(version));
        self->m_versionLine->show();
    });
    // What the user types first is the number, so it lands in the field.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_field->setFocus();
    });
    // Sets the first state: an empty field leaves continue disabled, and no error is shown.
    refresh();
}

LoginPage::~LoginPage() = default;

QWidget *LoginPage::buildHeaderSection()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *title = SignInStyle::wrappedText(m_texts.loginTitle(), 24, QFont::Bold, AppTheme::color(AppTheme::Color::Text));
    title->setObjectName(QStringLiteral("loginTitle"));
    auto *lead = SignInStyle::wrappedText(m_texts.loginLead(), 14, QFont::Normal, SignInStyle::kDimmed);
    layout->addWidget(title);
    layout->addWidget(lead);
    return header;
}

QWidget *LoginPage::buildMobileInputField()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_field = new FormattedTextField;
    m_field->setObjectName(QStringLiteral("mobileField"));
    m_field->setPlaceholderText(m_texts.loginMobileHint());
    m_field->setFont(AppFonts::uiFont(16));
    m_field->setLayoutDirection(Qt::LeftToRight); // numbers read left to right in every language
    m_field->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Persian digits are turned into English digits ahead of the digits-only filter, and the text
    // is capped at the 11 characters canContinue requires.
    m_field->setFormatters({PersianToEnglishNumberFormatter::formatter(), FormattedTextField::digitsOnly(),
                            FormattedTextField::lengthLimit(11)});
    m_field->setStyleSheet(SignInStyle::fieldRule());
    m_field->setMinimumHeight(48);
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Enter reaches handleMobileLogin even while continue is disabled, so that method makes its
    // own loading and validity checks.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { handleMobileLogin(); });
    m_fieldMessage = SignInStyle::wrappedText({}, 12, QFont::Normal, AppTheme::color(AppTheme::Color::Error));
    m_fieldMessage->setObjectName(QStringLiteral("mobileFieldMessage"));
    m_fieldMessage->hide();
    layout->addWidget(m_field);
    layout->addWidget(m_fieldMessage);
    return box;
}

QWidget *LoginPage::buildContinueButton()
{
    m_continue = new ProgressButton(m_texts.loginContinue());
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setFont(AppFonts::uiFont(15, QFont::DemiBold));
    connect(m_continue, &QPushButton::clicked, this, [this] { handleMobileLogin(); });
    return m_continue;
}

QWidget *LoginPage::buildTermsText()
{
    auto *terms = SignInStyle::linkButton(m_texts.loginTermsLine(), 12);
    terms->setObjectName(QStringLiteral("termsLine"));
    connect(terms, &QPushButton::clicked, this, [this] { showTermsModal(); });
    return terms;
}

bool LoginPage::isValidIranianPhoneNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QString digits = withoutBlanksAndHyphens(text);
    // Accepts 11 digits starting "09" or 10 starting "9" once blanks and hyphens are gone. For
    // example, "912 345 6789" passes as ten digits.
    return (digits.size() == 11 && digits.startsWith(QLatin1String("09")))
        || (digits.size() == 10 && digits.startsWith(QLatin1Char('9')));
}

bool LoginPage::isValidInternationalPhoneNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    static const QRegularExpression removed(QStringLiteral("[\\s\\-()]"));
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9]{10,15}$"));
    // Blanks, hyphens and parentheses are dropped, then an optional plus must be followed by 10 to
    // 15 digits. For example, "+98 (912) 345-6789" becomes "+989123456789", which has twelve
    // digits and passes.
    return pattern.match(QString(text).remove(removed)).hasMatch();
}

std::optional<QString> LoginPage::validateMobile() const
{
    const QString text = m_field->text();
    // Blank-only input gets the "enter your number" message rather than the invalid-number one.
    if (text.trimmed().isEmpty())
        return m_texts.loginEnterMobile();
    if (isValidIranianPhoneNumber(text) || isValidInternationalPhoneNumber(text))
        return std::nullopt;
    return m_texts.loginInvalidMobile();
}

bool LoginPage::canContinue() const
{
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    const QString digits = withoutBlanksAndHyphens(m_field->text());
    // This is stricter than validateMobile: a ten-digit or plus-prefixed number that validates
    // still leaves the button disabled here.
    return !m_loading && digits.size() == 11 && elevenDigits.match(digits).hasMatch();
}

void LoginPage::refresh()
{
    // Copies m_loading and m_errorMessage onto the widgets; it is run after each change to them.
    m_continue->setLoading(m_loading);
    m_continue->setEnabled(canContinue());
    m_errorBox->setMessage(m_errorMessage);
}

QCoro::Task<> LoginPage::handleMobileLogin()
{
    // One request at a time, however fast the keys come.
    if (m_loading)
        co_return;
    const std::optional<QString> invalid = validateMobile();
    // The text and visibility change together, so a valid number clears the earlier message.
    m_fieldMessage->setText(invalid.value_or(QString()));
    m_fieldMessage->setVisible(invalid.has_value());
    if (invalid)
        co_return;

    // Set before the await, so the button shows progress and a second Enter returns at the check
    // above.
    m_loading = true;
    m_errorMessage.reset();
    refresh();
    // The same formatted number is sent in the request and later passed to the OTP route.
    const QString phoneNumber = AuthRepository::formatPhoneNumber(m_field->text().trimmed());

    QPointer<LoginPage> self(this);
    const AppLocalizations &texts = m_texts;
    // The shared copy keeps the repository alive if the page is destroyed during the await.
    const auto repository = m_repository; // outlives the page while the request runs
    std::optional<QString> error;
    try {
        co_await repository->requestOtp(phoneNumber);
    } catch (const AppException &e) {
        // An AppException's text is shown with the "VideoException: " prefix removed; any other
        // exception gets the generic sign-in error.
        error = e.toString().remove(QStringLiteral("VideoException: "));
    } catch (...) {
        error = texts.signInError();
    }
    // The page may have been destroyed while awaiting, so nothing further is touched.
    if (!self)
        co_return;
    m_loading = false;
    m_errorMessage = error;
    refresh();
    if (error)
        co_return;
    if (auto *navigator = Navigator::of(this))
        navigator->pushNamed(routes::kOtp, phoneNumber);
}

void LoginPage::showTermsModal()
{
    // Opens the terms sheet without an action button, so it only offers closing.
    InfoSheetDialog::open(this, InfoSheets::sections(m_texts.loginTermsSections()), m_texts.loginTermsTitle());
}

} // namespace quillet
