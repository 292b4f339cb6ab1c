/*
 * Builds and drives the e-mail sign-in and two-step sign-up screen. The constructor builds every
 * widget once and wires its signals. After that, each change of state (mode, loading flag,
 * cooldown, error text, password visibility) is written to a member field and then refresh()
 * recomputes texts, visibility and enabled states from those fields. handleSubmit and
 * handleResendOtp are coroutines: they set the loading flag, await the auth service, then use a
 * QPointer check to stop if the page was destroyed meanwhile. A one-second QTimer counts the
 * resend cooldown down through setResendCooldown, and the footer links open information sheets
 * through showInfoSheet.
 */
#include "presentation/features/app_store_login/app_store_login_page.h"

#include "core/errors/app_exception.h"
#include "data/services/app_store_auth_service.h"
#include "l10n/app_localizations.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/info_sheets/info_sheets.h"
#include "presentation/features/login/sign_in_style.h"
#include "presentation/shared/app_version.h"
#include "presentation/shared/line_icons.h"
#include "presentation/shared/centered_column.h"
#include "presentation/shared/entrance_animation.h"
#include "presentation/shared/error_box.h"
#include "presentation/shared/formatted_text_field.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/progress_button.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace quillet {

namespace {

// Accepts exactly four ASCII digits and nothing else, so surrounding blanks make it fail and each
// caller decides whether to trim first: "0421" matches, while " 0421" and "421" do not.
bool isFourDigitCode(const QString &code)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(code).hasMatch();
}

// An eye, struck through while the password is hidden.
QIcon eyeIcon(bool struck)
{
    // Drawn on a 40 by 40 pixmap that QIcon scales. Two quadratic curves from (4,20) to (36,20),
    // pulled towards y 4 and y 36, make the eye's outline, a filled circle of radius 5 at the
    // centre is the pupil, and the line from (8,34) to (32,6) is the strike.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text, 170), 3));
    QPainterPath outline;
    outline.moveTo(4, 20);
    outline.quadTo(20, 4, 36, 20);
    outline.quadTo(20, 36, 4, 20);
    painter.drawPath(outline);
    painter.setBrush(AppTheme::color(AppTheme::Color::Text, 170));
    painter.drawEllipse(QPointF(20, 20), 5, 5);
    if (struck)
        painter.drawLine(8, 34, 32, 6);
    return QIcon(pixmap);
}

// An empty optional clears and hides the label; a present but empty string still leaves the label
// visible.
void showMessage(QLabel *label, const std::optional<QString> &message)
{
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
}

} // namespace

QString AppStoreLoginPage::toString(AuthMode mode)
{
    // The trailing empty return is reached only for a value outside the three enumerators.
    switch (mode) {
    case AuthMode::login:
        return QStringLiteral("_AuthMode.login");
    case AuthMode::registerEmail:
        return QStringLiteral("_AuthMode.registerEmail");
    case AuthMode::registerVerify:
        return QStringLiteral("_AuthMode.registerVerify");
    }
    return {};
}

// When services carries no e-mail sign-in service, the application-wide one is used, which lets
// tests inject their own. m_texts is a reference member, so the localizations returned by the
// lookup must outlive the page.
AppStoreLoginPage::AppStoreLoginPage(const QString &languageCode, SignInServices services, QWidget *parent)
    : QWidget(parent)
    , m_texts(lookupAppLocalizations(languageCode))
    , m_service(services.emailSignIn ? std::move(services.emailSignIn) : ApplicationRepositories::emailSignIn())
{
    setObjectName(QStringLiteral("appStoreLoginPage"));
    setLayoutDirection(LanguageDirection::of(languageCode));
    m_cooldownTimer.setInterval(std::chrono::seconds(1));
    // Counts down by one per tick until it reaches 1; the next tick stops the timer and sets 0.
    // Starting from 90, 89 ticks bring it to 1 and the 90th ends the cooldown.
    connect(&m_cooldownTimer, &QTimer::timeout, this, [this] {
        if (m_resendCooldown > 1) {
            setResendCooldown(m_resendCooldown - 1);
        } else {
            m_cooldownTimer.stop();
            setResendCooldown(0);
        }
    });

    auto *content = new CenteredColumn(440);
    auto *column = content->columnLayout();
    column->setSpacing(0);

    // Shown only in registerVerify by refresh(). The icon is fixed left-to-right and AlignAbsolute
    // keeps it at the physical left in right-to-left languages too.
    m_back = new QPushButton;
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setIcon(LineIcons::backIcon(Qt::LeftToRight, 24));
    m_back->setIconSize(QSize(24, 24));
    connect(m_back, &QPushButton::clicked, this, [this] { backToEmailStep(); });
    column->addWidget(m_back, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    m_title = SignInStyle::wrappedText({}, 26, QFont::Bold, AppTheme::color(AppTheme::Color::Text));
    m_title->setObjectName(QStringLiteral("authTitle"));
    m_description = SignInStyle::wrappedText({}, 14, QFont::Normal, SignInStyle::kDimmed);
    m_description->setObjectName(QStringLiteral("authDescription"));
    column->addWidget(m_title);
    column->addSpacing(10);
    column->addWidget(m_description);
    column->addSpacing(24);

    // buildTextField nests the field in a box with its message label; the box is the field's
    // parent, and refresh() shows or hides that box per mode, so the message goes with it.
    m_email = buildTextField(QStringLiteral("emailField"), m_texts.emailHint(), &m_emailMessage);
    m_email->setAutofillHint(QStringLiteral("email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_emailBox = m_email->parentWidget();
    // In login, Enter moves on to the password. In registerEmail the password is hidden, so Enter
    // submits; in registerVerify the e-mail box is hidden and nothing happens.
    connect(m_email, &QLineEdit::returnPressed, this, [this] {
        if (m_mode == AuthMode::login)
            m_password->setFocus();
        else if (m_mode == AuthMode::registerEmail)
            handleSubmit();
    });
    column->addWidget(m_emailBox);

    m_code = buildTextField(QStringLiteral("codeField"), m_texts.codeHint(), &m_codeMessage);
    m_code->setAutofillHint(QStringLiteral("oneTimeCode"));
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    // The formatters keep the input to at most four digits, which is the shape isFourDigitCode
    // demands.
    m_code->setFormatters({FormattedTextField::digitsOnly(), FormattedTextField::lengthLimit(4)});
    m_codeBox = m_code->parentWidget();
    // Enter on the code only moves focus; submitting happens from the password field's Enter.
    connect(m_code, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    column->addWidget(m_codeBox);

    column->addWidget(buildPasswordField());
    column->addWidget(buildResendRow());
    m_errorBox = new ErrorBox;
    column->addWidget(m_errorBox);
    column->addSpacing(14);
    column->addWidget(buildSubmitButton());
    column->addSpacing(14);
    column->addWidget(buildModeToggle());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(0);
    layout->addWidget(content, 1);
    layout->addWidget(buildFooter(), 0, Qt::AlignHCenter);

    // Any typing reruns refresh(), so the submit button's enabled state follows canSubmit() as the
    // user types.
    for (QLineEdit *field : {static_cast<QLineEdit *>(m_email), static_cast<QLineEdit *>(m_code),
                             static_cast<QLineEdit *>(m_password)})
        connect(field, &QLineEdit::textChanged, this, [this] { refresh(); });

    EntranceAnimation::start(content->column());
    // The version arrives later through a callback; the QPointer makes it a no-op if the page is
    // gone by then. Until it arrives, the version line stays hidden.
    QPointer<AppStoreLoginPage> self(this);
    AppVersion::readLater(this, [self](const QString &version) {
        if (!self)
            return;
        self->m_version = version;
        self->m_versionLine->setText(QStringLiteral("v") + version);
        self->m_versionLine->show();
    });
    // Sets the first texts and visibility for the starting mode, registerEmail.
    refresh();
}

AppStoreLoginPage::~AppStoreLoginPage() = default;

// The message out-parameter receives the error label placed under the field; validateForm fills it
// in and shows it.
FormattedTextField *AppStoreLoginPage::buildTextField(const QString &objectName, const QString &hint, QLabel **message)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(4);
    auto *field = new FormattedTextField;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setFont(AppFonts::uiFont(15));
    field->setStyleSheet(SignInStyle::fieldRule());
    field->setMinimumHeight(46);
    *message = SignInStyle::wrappedText({}, 12, QFont::Normal, AppTheme::color(AppTheme::Color::Error));
    (*message)->setObjectName(objectName + QStringLiteral("Message"));
    (*message)->hide();
    layout->addWidget(field);
    layout->addWidget(*message);
    return field;
}

QWidget *AppStoreLoginPage::buildPasswordField()
{
    m_password = buildTextField(QStringLiteral("passwordField"), m_texts.passwordHint(), &m_passwordMessage);
    m_password->setEchoMode(QLineEdit::Password);
    // The icon starts struck through because m_passwordHidden starts true; each trigger flips the
    // flag, and refresh() then updates both the echo mode and the icon.
    m_eye = m_password->addAction(eyeIcon(true), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("passwordVisibility"));
    connect(m_eye, &QAction::triggered, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        refresh();
    });
    // Enter in the password field submits in both login and registerVerify, the two modes in which
    // it is shown.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { handleSubmit(); });
    m_passwordBox = m_password->parentWidget();
    return m_passwordBox;
}

QWidget *AppStoreLoginPage::buildResendRow()
{
    m_resendRow = new QWidget;
    m_resendRow->setLayoutDirection(Qt::LeftToRight); // at the left edge in both languages
    auto *layout = new QHBoxLayout(m_resendRow);
    layout->setContentsMargins(0, 0, 0, 12);
    m_resend = new QPushButton;
    m_resend->setObjectName(QStringLiteral("resendButton"));
    m_resend->setFlat(true);
    m_resend->setCursor(Qt::PointingHandCursor);
    connect(m_resend, &QPushButton::clicked, this, [this] { handleResendOtp(); });
    // AlignAbsolute makes AlignLeft mean the physical left, not the start edge of the language.
    layout->addWidget(m_resend, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    layout->addStretch();
    return m_resendRow;
}

QWidget *AppStoreLoginPage::buildSubmitButton()
{
    // The label is empty here; refresh() sets it from submitLabel().
    m_submit = new ProgressButton({});
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setFont(AppFonts::uiFont(15, QFont::DemiBold));
    connect(m_submit, &QPushButton::clicked, this, [this] { handleSubmit(); });
    return m_submit;
}

QWidget *AppStoreLoginPage::buildModeToggle()
{
    m_toggle = new QWidget;
    auto *layout = new QHBoxLayout(m_toggle);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toggleText = AppFonts::mixedUiText({}, AppFonts::uiFont(13), Qt::AlignCenter);
    m_toggleText->setStyleSheet(SignInStyle::colorRule(SignInStyle::kDimmed));
    m_toggleText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_toggleLink = SignInStyle::linkButton({}, 13, AppTheme::color(AppTheme::Color::Text));
    m_toggleLink->setObjectName(QStringLiteral("modeToggleLink"));
    connect(m_toggleLink, &QPushButton::clicked, this, [this] {
        // Ignored while a request is running so the mode cannot change under it. refresh() hides
        // the toggle in registerVerify, so only the two e-mail modes get here.
        if (m_loading)
            return;
        if (m_mode == AuthMode::login)
            switchToRegister();
        else if (m_mode == AuthMode::registerEmail)
            switchToLogin();
    });
    layout->addStretch();
    layout->addWidget(m_toggleText);
    layout->addWidget(m_toggleLink);
    layout->addStretch();
    return m_toggle;
}

QPushButton *AppStoreLoginPage::footerLink(const QString &text, const QString &objectName, void (AppStoreLoginPage::*show)())
{
    QPushButton *link = SignInStyle::linkButton(text, 11, AppTheme::color(AppTheme::Color::Text, 140));
    link->setObjectName(objectName);
    // Connects straight to the given member function, so each link opens its sheet with no extra
    // lambda.
    connect(link, &QPushButton::clicked, this, show);
    return link;
}

QWidget *AppStoreLoginPage::buildFooter()
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("authFooter"));
    footer->setMaximumWidth(440);
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // White with alpha 120, shared by the plain footer labels and the version line.
    const QColor grey(255, 255, 255, 120);
    auto plain = [&](const QString &text) {
        auto *label = SignInStyle::wrappedText(text, 11, QFont::Normal, grey);
        label->setWordWrap(false);
        return label;
    };
    auto *consent = new QHBoxLayout;
    consent->setSpacing(0);
    auto *terms = footerLink(m_texts.consentTermsLink(), QStringLiteral("consentTermsLink"), &AppStoreLoginPage::showTermsSheet);
    auto *privacy = footerLink(m_texts.consentPrivacyLink(), QStringLiteral("consentPrivacyLink"), &AppStoreLoginPage::showPrivacySheet);
    // One sentence in pieces: a blank between words, and the full stop right after the last one.
    for (QPushButton *link : {terms, privacy})
        link->setStyleSheet(link->styleSheet() + QStringLiteral("QPushButton { padding-left: 0; padding-right: 0; }"));
    // The consent sentence is built from separate widgets with no spacing between them, so the
    // width of one space in the same 11-point font is added where a typed blank would be.
    const int blank = QFontMetrics(AppFonts::uiFont(11)).horizontalAdvance(QLatin1Char(' '));
    const QString tail = m_texts.consentTail();
    consent->addStretch();
    consent->addWidget(plain(m_texts.consentLead()));
    consent->addSpacing(blank);
    consent->addWidget(terms);
    consent->addSpacing(blank);
    consent->addWidget(plain(m_texts.consentAnd()));
    consent->addSpacing(blank);
    consent->addWidget(privacy);
    // With an empty tail the "." label sits right after the privacy link, giving "... Privacy
    // Policy."; otherwise a blank comes first and the full stop is appended to the tail.
    if (!tail.isEmpty())
        consent->addSpacing(blank);
    auto *fullStop = plain(tail + QStringLiteral("."));
    fullStop->setObjectName(QStringLiteral("consentEnd"));
    consent->addWidget(fullStop);
    consent->addStretch();
    layout->addLayout(consent);

    auto *links = new QHBoxLayout;
    links->setSpacing(6);
    auto *support = footerLink(m_texts.supportTitle(), QStringLiteral("supportLink"), &AppStoreLoginPage::showSupportSheet);
    auto *deletion = footerLink(m_texts.deleteAccountTitle(), QStringLiteral("deleteAccountLink"), &AppStoreLoginPage::showDeleteAccountSheet);
    links->addStretch();
    links->addWidget(support);
    links->addWidget(plain(QStringLiteral("·")));
    links->addWidget(deletion);
    links->addStretch();
    layout->addLayout(links);

    // Stays hidden until the version read in the constructor arrives.
    m_versionLine = AppFonts::mixedUiText({}, AppFonts::uiFont(10), Qt::AlignCenter);
    m_versionLine->setObjectName(QStringLiteral("versionLine"));
    m_versionLine->setStyleSheet(SignInStyle::colorRule(grey));
    m_versionLine->hide();
    layout->addWidget(m_versionLine);
    return footer;
}

bool AppStoreLoginPage::isValidEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && pattern.match(trimmed).hasMatch();
}

// Drives only the submit button's enabled state and shows no messages; validateForm does that. The
// length of 6 counts QString UTF-16 units, and the code is trimmed before the four-digit check
// here.
bool AppStoreLoginPage::canSubmit() const
{
    switch (m_mode) {
    case AuthMode::login:
        return isValidEmail(m_email->text()) && m_password->text().size() >= 6;
    case AuthMode::registerEmail:
        return isValidEmail(m_email->text());
    case AuthMode::registerVerify:
        return m_password->text().size() >= 6 && isFourDigitCode(m_code->text().trimmed());
    }
    return false;
}

// Each field is checked only in the modes where it is visible. All three message labels are set on
// every call, so messages from an earlier attempt are cleared. Returns true only when no message
// was produced.
bool AppStoreLoginPage::validateForm()
{
    std::optional<QString> email, password, code;
    if (m_mode != AuthMode::registerVerify) {
        if (m_email->text().trimmed().isEmpty())
            email = m_texts.enterEmail();
        else if (!isValidEmail(m_email->text()))
            email = m_texts.enterValidEmail();
    }
    if (m_mode != AuthMode::registerEmail) {
        if (m_password->text().isEmpty())
            password = m_texts.enterPassword();
        else if (m_password->text().size() < 6)
            password = m_texts.passwordTooShort();
    }
    if (m_mode == AuthMode::registerVerify && !isFourDigitCode(m_code->text()))
        code = m_texts.enterFourDigitCode();
    showMessage(m_emailMessage, email);
    showMessage(m_passwordMessage, password);
    showMessage(m_codeMessage, code);
    return !email && !password && !code;
}

// registerEmail and registerVerify share the sign-up title.
QString AppStoreLoginPage::title() const
{
    return m_mode == AuthMode::login ? m_texts.emailTitleLogin() : m_texts.emailTitleRegister();
}

QString AppStoreLoginPage::description() const
{
    switch (m_mode) {
    case AuthMode::login:
        return m_texts.emailDescriptionLogin();
    case AuthMode::registerEmail:
        return m_texts.emailDescriptionRegister();
    case AuthMode::registerVerify:
        // The verify description is built with the trimmed address the code was sent to.
        return m_texts.emailDescriptionVerify(m_email->text().trimmed());
    }
    return {};
}

QString AppStoreLoginPage::submitLabel() const
{
    switch (m_mode) {
    case AuthMode::login:
        return m_texts.submitSignIn();
    case AuthMode::registerEmail:
        return m_texts.submitSendCode();
    case AuthMode::registerVerify:
        return m_texts.submitCreateAccount();
    }
    return {};
}

// A missing status counts as 0 and falls to the default case. A 400 during verification always
// reads as a bad or expired code, 401 and 409 ignore the server text, and the other cases prefer
// the server's message, using the localized text only when it is empty.
QString AppStoreLoginPage::localizedAuthError(const AuthException &error) const
{
    const QString &message = error.message();
    switch (error.statusCode().value_or(0)) {
    case 400:
        if (m_mode == AuthMode::registerVerify)
            return m_texts.invalidOrExpiredCode();
        return message.isEmpty() ? m_texts.invalidEmailOrPassword() : message;
    case 401:
        return m_texts.wrongEmailOrPassword();
    case 409:
        return m_texts.accountExists();
    case 429:
        return message.isEmpty() ? m_texts.waitBeforeResend() : message;
    default:
        return message.isEmpty() ? m_texts.signInError() : message;
    }
}

// Recomputes the whole screen from the state fields and can be called any number of times; each
// change to the mode, loading flag, cooldown, error or visibility flag must be followed by a call
// to it.
void AppStoreLoginPage::refresh()
{
    const bool verify = m_mode == AuthMode::registerVerify;
    m_back->setVisible(verify);
    m_back->setEnabled(!m_loading);
    m_title->setText(title());
    m_description->setText(description());
    m_emailBox->setVisible(!verify);
    m_codeBox->setVisible(verify);
    m_passwordBox->setVisible(m_mode != AuthMode::registerEmail);
    // The autofill hint tells the platform to offer a stored password when signing in and a new
    // one when registering.
    m_password->setAutofillHint(m_mode == AuthMode::login ? QStringLiteral("password") : QStringLiteral("newPassword"));
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(eyeIcon(m_passwordHidden));
    m_resendRow->setVisible(verify);
    // Resend is offered only once the countdown is at 0 and no request runs. Otherwise the dimmed
    // label shows the remaining seconds from resendIn.
    const bool canResend = m_resendCooldown == 0 && !m_loading;
    m_resend->setEnabled(canResend);
    m_resend->setText(canResend ? m_texts.resendQuestion() + QStringLiteral(" ") + m_texts.resendAction()
                                : m_texts.resendIn(m_resendCooldown));
    m_resend->setFont(AppFonts::uiFont(13, canResend ? QFont::Bold : QFont::Normal));
    m_resend->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0;"
                                           " min-height: 0; color: %1; }")
                                .arg(canResend ? AppTheme::css(AppTheme::Color::Text) : AppTheme::css(AppTheme::Color::Text, 102)));
    m_errorBox->setMessage(m_errorMessage);
    m_submit->setLabelText(submitLabel());
    m_submit->setLoading(m_loading);
    m_submit->setEnabled(!m_loading && canSubmit());
    m_toggle->setVisible(!verify);
    m_toggleText->setText(m_mode == AuthMode::login ? m_texts.noAccountQuestion() : m_texts.haveAccountQuestion());
    m_toggleLink->setText(m_mode == AuthMode::login ? m_texts.emailTitleRegister() : m_texts.submitSignIn());
}

// The inputs and the mode are copied before the await, so edits made while the request is pending
// do not change what is sent, and the success branch follows the mode the request was made in.
QCoro::Task<> AppStoreLoginPage::handleSubmit()
{
    // One request at a time, however fast the keys come.
    if (m_loading)
        co_return;
    if (!validateForm())
        co_return;
    // The flag is set and drawn before the await, so the button shows its loading state and stays
    // disabled while the request is pending.
    m_loading = true;
    m_errorMessage.reset();
    refresh();

    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    const QString code = m_code->text().trimmed();
    const AuthMode mode = m_mode;
    QPointer<AppStoreLoginPage> self(this);
    const auto service = m_service; // outlives the page while the request runs
    std::optional<AuthException> authError;
    bool otherError = false;
    // An AuthException is copied out so its status code can pick the message; any other exception
    // only gives the generic sign-in error.
    try {
        switch (mode) {
        case AuthMode::registerVerify:
            co_await service->registerUser(code, email, password);
            break;
        case AuthMode::login:
            co_await service->login(email, password);
            break;
        case AuthMode::registerEmail:
            co_await service->sendRegisterOtp(email);
            break;
        }
    } catch (const AuthException &e) {
        authError = e;
    } catch (...) {
        otherError = true;
    }
    // The page may have been destroyed during the await; no member is touched then.
    if (!self)
        co_return;

    if (!authError && !otherError) {
        // After the code is sent, the page moves to verification with empty code and password
        // fields and a fresh resend cooldown.
        if (mode == AuthMode::registerEmail) {
            m_loading = false;
            m_mode = AuthMode::registerVerify;
            m_code->clear();
            m_password->clear();
            startResendCooldown();
            refresh();
            // Focus is given on a later event-loop pass, after refresh() has made the code box
            // visible.
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->m_code->setFocus();
            });
        } else if (auto *navigator = Navigator::of(this)) {
            // The loading state stays: the page is being replaced.
            navigator->replaceNamed(routes::kAiPortrait);
        }
        co_return;
    }

    // A 409 moves to login with the account-exists message and keeps the address, so the user can
    // sign in with it. A 429 also starts the cooldown, and other errors get their localized
    // message.
    m_loading = false;
    if (otherError) {
        m_errorMessage = m_texts.signInError();
    } else if (authError->statusCode() == 409) {
        m_mode = AuthMode::login;
        m_errorMessage = m_texts.accountExists();
        m_code->clear();
    } else {
        if (authError->statusCode() == 429)
            startResendCooldown();
        m_errorMessage = localizedAuthError(*authError);
    }
    refresh();
}

// Runs only when the cooldown is 0 and no request is running. A success restarts the cooldown and
// leaves the mode as it is.
QCoro::Task<> AppStoreLoginPage::handleResendOtp()
{
    if (m_resendCooldown >= 1 || m_loading)
        co_return;
    m_loading = true;
    m_errorMessage.reset();
    refresh();

    const QString email = m_email->text().trimmed();
    QPointer<AppStoreLoginPage> self(this);
    const auto service = m_service;
    std::optional<AuthException> authError;
    bool otherError = false;
    try {
        co_await service->sendRegisterOtp(email);
    } catch (const AuthException &e) {
        authError = e;
    } catch (...) {
        otherError = true;
    }
    if (!self)
        co_return;
    m_loading = false;
    if (otherError) {
        m_errorMessage = m_texts.signInError();
    } else if (!authError) {
        startResendCooldown();
    } else if (authError->statusCode() == 409) {
        m_mode = AuthMode::login;
        m_errorMessage = m_texts.accountExists();
    } else {
        if (authError->statusCode() == 429)
            startResendCooldown();
        m_errorMessage = localizedAuthError(*authError);
    }
    refresh();
}

// refresh() runs before the signal, so listeners see the resend label already updated.
void AppStoreLoginPage::setResendCooldown(int seconds)
{
    m_resendCooldown = seconds;
    refresh();
    emit resendCooldownChanged(seconds);
}

// The timer is stopped before the value is reset, so no tick from the old countdown lands on the
// new one. Start then gives a full first interval: a 429 in mid-countdown begins again at 90.
void AppStoreLoginPage::startResendCooldown()
{
    m_cooldownTimer.stop();
    setResendCooldown(kResendCooldownSeconds);
    m_cooldownTimer.start();
}

// Sets the cooldown field directly, without the resendCooldownChanged signal, and clears both the
// code and the password.
void AppStoreLoginPage::switchToRegister()
{
    m_cooldownTimer.stop();
    m_mode = AuthMode::registerEmail;
    m_errorMessage.reset();
    m_resendCooldown = 0;
    m_code->clear();
    m_password->clear();
    refresh();
}

// The password is left as typed; only the code is cleared.
void AppStoreLoginPage::switchToLogin()
{
    m_cooldownTimer.stop();
    m_mode = AuthMode::login;
    m_errorMessage.reset();
    m_resendCooldown = 0;
    m_code->clear();
    refresh();
}

// The cooldown timer is left running, so the countdown carries on while the user edits the
// address.
void AppStoreLoginPage::backToEmailStep()
{
    m_mode = AuthMode::registerEmail;
    m_errorMessage.reset();
    m_code->clear();
    m_password->clear();
    refresh();
}

// With an empty action label and action, the sheet opens without an action button.
void AppStoreLoginPage::showInfoSheet(const InfoSheet &sheet, const QString &actionLabel, std::function<void()> action)
{
    InfoSheetDialog::open(this, sheet.sections, sheet.title, actionLabel, std::move(action));
}

void AppStoreLoginPage::showTermsSheet()
{
    showInfoSheet(InfoSheets::termsOfUse(m_texts));
}

void AppStoreLoginPage::showPrivacySheet()
{
    showInfoSheet(InfoSheets::privacyPolicy(m_texts));
}

void AppStoreLoginPage::showSupportSheet()
{
    showInfoSheet(InfoSheets::support(m_texts));
}

void AppStoreLoginPage::showDeleteAccountSheet()
{
    // Only the deletion sheet has an action, which opens a mail link for the request.
    showInfoSheet(InfoSheets::accountDeletion(m_texts), InfoSheets::accountDeletionAction(m_texts),
                  [] { openDeleteAccountEmail(); });
}

void AppStoreLoginPage::openDeleteAccountEmail()
{
    // A mail program that cannot be opened is no matter for this screen.
    try {
        // When the registry returns no URL opener, nothing is opened.
        if (const auto opener = platform::PluginRegistry::instance().get<platform::UrlOpener>())
            opener->open(InfoSheets::accountDeletionMailLink());
    } catch (...) {
    }
}

} // namespace quillet
