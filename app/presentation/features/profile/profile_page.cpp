/*
 * Builds the settings page as a header bar above a centred column that holds, from top to bottom,
 * an error box, a spinner, a slot for the profile's alert, the help button and the account menu.
 * The column's widgets are built once in the constructor. After that, rebuild() only toggles their
 * visibility and replaces the alert, reading the shared state m_loading, m_errorMessage and
 * m_profile. fetchUserProfile() is the only method that writes that state, and it calls rebuild()
 * both before and after its wait. Links, the help dialog, the information sheets and logout leave
 * the page through launchExternalUrl(), in-window dialogs or the navigator.
 */
#include "presentation/features/profile/profile_page.h"

#include "build_settings.h"
#include "core/errors/app_exception.h"
#include "core/services/app_store_region_service.h"
#include "core/services/auth_token_manager.h"
#include "core/utils/log.h"
#include "core/utils/network_address.h"
#include "data/repositories/user_repository.h"
#include "l10n/app_localizations.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/info_sheets/info_bottom_sheet.h"
#include "presentation/features/info_sheets/info_sheets.h"
#include "presentation/shared/centered_column.h"
#include "presentation/shared/close_button.h"
#include "presentation/shared/error_box.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/line_icons.h"
#include "presentation/shared/plain_label.h"
#include "presentation/shared/literal_text.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/shared/transient_message.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

namespace {

// The red shared by the destructive menu rows, log out and account deletion, and by nothing else
// on the page.
const QColor kMenuRed = AppTheme::color(AppTheme::Color::Error);

// The page's texts wrap and sit on its boxes' fills, in sizes of the page's own.
QLabel *plainLabel(const QString &text, int pointSize, int weight, QRgb colour)
{
    // The label gets a clear background so the row or box fill behind it shows through, and it
    // wraps so long translations grow downwards instead of widening the column.
    return PlainLabel(text, AppFonts::uiFont(pointSize, weight)).colour(colour).clearBackground().wrapped().build();
}

// The chevron at the end of a menu row: drawn, not a glyph that a font or the bidirectional
// algorithm may turn around, and pointing to the row's end edge in whichever direction it runs.
class MenuChevron : public QWidget
{
public:
    // The colour is the row's text colour, so the chevron always matches its label.
    explicit MenuChevron(const QColor &color) : m_color(color)
    {
        setFixedSize(kSize, kSize);
        // Clicks pass through to the menu row's button underneath, so the whole row stays one
        // click target.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The pixmap is drawn for the widget's own layout direction, which makes it follow the
        // row's direction. The device pixel ratio keeps it sharp on high-density screens.
        QPainter(this).drawPixmap(0, 0, LineIcons::pixmap(LineIcons::Kind::Chevron, layoutDirection(), kSize, m_color,
                                                          devicePixelRatioF()));
    }

private:
    static constexpr int kSize = 16;
    QColor m_color;
};

} // namespace

// Each empty service falls back to the application-wide instance, so callers that pass nothing get
// the real repository and token manager.
ProfilePage::ProfilePage(const QString &languageCode, ProfilePageServices services, QWidget *parent)
    : QWidget(parent)
    , m_texts(lookupAppLocalizations(languageCode))
    , m_english(languageCode == QLatin1String("en"))
    , m_userRepository(services.userRepository ? std::move(services.userRepository) : ApplicationRepositories::users())
    , m_tokenManager(services.tokens ? std::move(services.tokens) : ApplicationRepositories::tokens())
{
    setObjectName(QStringLiteral("profilePage"));
    setLayoutDirection(LanguageDirection::of(languageCode));
    // Without the auto-filled window colour, the page would show whatever is painted behind it.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
    setPalette(black);

    // The 680 matches the header's inner maximum width, so the title lines up with the column
    // underneath it.
    auto *content = new CenteredColumn(680, false);
    m_scroll = content;
    auto *column = content->columnLayout();
    column->setSpacing(16);
    m_errorBox = new ErrorBox;
    // Retry simply starts the whole fetch again, which resets the error and shows the spinner.
    m_errorBox->addRetryButton([this] { fetchUserProfile(); });
    column->addWidget(m_errorBox);
    m_spinner = new SpinnerWidget(nullptr, AppTheme::color(AppTheme::Color::Text), 32);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_alertSlot = new QVBoxLayout;
    m_alertSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_alertSlot);
    m_help = buildHelpButton();
    column->addWidget(m_help);
    m_menu = buildMenuOptionsSection();
    column->addWidget(m_menu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildDesktopHeader());
    layout->addWidget(content, 1);

    // m_loading starts as true, so this first rebuild shows the spinner and hides the help button
    // and the menu before any fetch runs.
    rebuild();
    QPointer<ProfilePage> self(this);
    // The fetch is deferred to the event loop so it starts only after the constructor has
    // returned. The QPointer drops the call if the page is deleted before then.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->fetchUserProfile();
    });
}

ProfilePage::~ProfilePage() = default;

// Returns true if any character lies in U+0600 to U+06FF, the Unicode Arabic block that Persian
// letters use. For example, "Hello" gives false, while a single such letter anywhere in the text
// gives true.
bool ProfilePage::containsPersianCharacters(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x0600 && c <= 0x06FF)
            return true;
    }
    return false;
}

QWidget *ProfilePage::buildDesktopHeader()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("settingsHeader"));
    // The selector names the bar, so its fill and bottom divider do not cascade to the title label
    // or the inner widget.
    bar->setStyleSheet(QStringLiteral("#settingsHeader { background: %1; border-bottom: 1px solid %2; }").arg(AppTheme::css(AppTheme::Color::Backdrop), AppTheme::css(AppTheme::Color::Divider)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 16, 24, 16);
    auto *inner = new QWidget;
    inner->setMaximumWidth(680);
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setContentsMargins(24, 0, 24, 0);
    auto *title = plainLabel(m_texts.settingsTitle(), 18, QFont::Bold, AppTheme::rgba(AppTheme::Color::Text));
    title->setObjectName(QStringLiteral("settingsTitle"));
    innerLayout->addWidget(title);
    // Equal stretches on both sides, with a factor of 100 on the inner widget, keep the title
    // block centred. Once the bar is wider than 680 plus its margins, the leftover space goes to
    // the stretches.
    row->addStretch();
    row->addWidget(inner, 100);
    row->addStretch();
    return bar;
}

QWidget *ProfilePage::buildHelpButton()
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(m_texts.needHelp());
    button->setObjectName(QStringLiteral("helpButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(LineIcons::icon(LineIcons::Kind::Support, 20, AppTheme::color(AppTheme::Color::SupportChannel)));
    // The button keeps its own font so the style sheet below changes only its colour, fill and
    // padding.
    button->setFont(AppFonts::uiFont(14, QFont::DemiBold));
    // Room round the icon and the letters for the keyboard's ring, which is drawn just inside the button.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 6px 10px; }")
                              .arg(AppTheme::css(AppTheme::Color::SupportChannel)));
    // The dialog is built anew on each click, so it always shows the current texts.
    connect(button, &QPushButton::clicked, this, [this] { showTelegramHelpDialog(); });
    // At the start edge: the right in Persian, the left in English.
    row->addWidget(button, 0, Qt::AlignLeft);
    row->addStretch();
    return holder;
}

QPushButton *ProfilePage::buildMenuItem(const QString &objectName, const QString &text, const QColor &color)
{
    auto *item = new QPushButton;
    item->setObjectName(objectName);
    item->setCursor(Qt::PointingHandCursor);
    item->setMinimumHeight(48);
    item->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2;"
                                       " border-radius: %3px; padding: 0; min-height: 48px; }"
                                       "QPushButton:hover { background: %4; }")
                            .arg(AppTheme::css(AppTheme::Color::Row), AppTheme::css(AppTheme::Color::Text, 20))
                            .arg(AppTheme::kCardRadius)
                            .arg(AppTheme::css(AppTheme::Color::RowHover)));
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(16, 0, 16, 0);
    auto *label = plainLabel(text, 13, QFont::DemiBold, color.rgba());
    label->setObjectName(QStringLiteral("menuText"));
    // Turning off wrapping keeps every menu row a single 48-pixel line, even in languages with
    // long labels.
    label->setWordWrap(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *chevron = new MenuChevron(color);
    chevron->setObjectName(QStringLiteral("menuChevron"));
    // Stretch factor 1 on the label pushes the chevron to the row's end edge.
    row->addWidget(label, 1);
    row->addWidget(chevron);
    return item;
}

QWidget *ProfilePage::buildMenuOptionsSection()
{
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("settingsMenu"));
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The privacy policy and account deletion rows exist only for the exact code "en". Every other
    // language gets only log out, and the set is fixed when the page is built.
    if (m_english) {
        auto *privacy = buildMenuItem(QStringLiteral("menuPrivacyPolicy"), m_texts.privacyPolicyTitle(),
                                      AppTheme::color(AppTheme::Color::Text));
        connect(privacy, &QPushButton::clicked, this, [this] { handlePrivacyPolicy(); });
        auto *deletion = buildMenuItem(QStringLiteral("menuDeleteAccount"), m_texts.deleteAccountTitle(), kMenuRed);
        connect(deletion, &QPushButton::clicked, this, [this] { handleDeleteAccount(); });
        layout->addWidget(privacy);
        layout->addWidget(deletion);
    }
    auto *logout = buildMenuItem(QStringLiteral("menuLogout"), m_texts.logoutFromAccount(), kMenuRed);
    connect(logout, &QPushButton::clicked, this, [this] { handleLogout(); });
    layout->addWidget(logout);
    return menu;
}

QWidget *ProfilePage::buildAlertSection(const AlertInfo &alert)
{
    // Returns nullptr for an inactive alert, and rebuild() checks for this before adding the
    // result.
    if (!alert.isActive)
        return nullptr;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("alertSection"));
    frame->setStyleSheet(QStringLiteral("#alertSection { background: %1; border: 1px solid %2;"
                                        " border-radius: %3px; }")
                             .arg(AppTheme::css(AppTheme::Color::Panel), AppTheme::css(AppTheme::Color::Text, 38))
                             .arg(AppTheme::kDialogRadius));
    // The direction follows the script of the title itself, not the page language. A title with
    // any Persian letter runs right to left, and any other title runs left to right.
    frame->setLayoutDirection(containsPersianCharacters(alert.title) ? Qt::RightToLeft : Qt::LeftToRight);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto *title = plainLabel(alert.title, 13, QFont::DemiBold, AppTheme::rgba(AppTheme::Color::Text));
    title->setObjectName(QStringLiteral("alertTitle"));
    row->addWidget(title, 1);
    // The button needs at least two characters of text and a link. For example, "OK" with a link
    // shows a button, while a one-character text or an empty link shows only the title.
    if (alert.buttonText.size() > 1 && !alert.buttonLink.isEmpty()) {
        auto *button = new QPushButton(LiteralText::forButton(alert.buttonText));
        button->setObjectName(QStringLiteral("alertButton"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(AppFonts::uiFont(12, QFont::DemiBold));
        button->setLayoutDirection(containsPersianCharacters(alert.buttonText) ? Qt::RightToLeft : Qt::LeftToRight);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: %3px;"
                                             " padding: 6px 12px; min-height: 0; }")
                                  .arg(AppTheme::css(AppTheme::Color::Text), AppTheme::css(AppTheme::Color::TextOnLight))
                                  .arg(AppTheme::kButtonRadius));
        const QString link = alert.buttonLink;
        // The link is copied into the lambda. Passing true means launchExternalUrl() opens it only
        // if it is a network address.
        connect(button, &QPushButton::clicked, this, [this, link] { launchExternalUrl(link, true); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return frame;
}

void ProfilePage::rebuild()
{
    m_errorBox->setMessage(m_errorMessage);
    m_spinner->setVisible(m_loading);
    if (m_alert) {
        // The old alert leaves the layout at once but is deleted later from the event loop. The
        // pointer is cleared immediately, so the next step never reuses it.
        m_alertSlot->removeWidget(m_alert);
        m_alert->deleteLater();
        m_alert = nullptr;
    }
    // An alert shows only once loading has finished, a profile with an alert is held, and the page
    // is not English.
    if (!m_loading && m_profile && m_profile->alert && !m_english) {
        m_alert = buildAlertSection(*m_profile->alert);
        if (m_alert) {
            m_alertSlot->addWidget(m_alert);
            if (isVisible())
                m_alert->show(); // hidden pages show it with themselves
        }
    }
    // The help button and the menu are hidden while loading and shown again afterwards, whether
    // the fetch succeeded or failed.
    m_help->setVisible(!m_loading);
    m_menu->setVisible(!m_loading);
}

QCoro::Task<> ProfilePage::fetchUserProfile()
{
    // The error is cleared and the spinner shown before the first wait, so a retry immediately
    // replaces the old error.
    m_loading = true;
    m_errorMessage.reset();
    rebuild();

    // The page may be destroyed while the fetch waits. The services and texts are copied into the
    // coroutine's locals, and self is checked before any member is touched again.
    QPointer<ProfilePage> self(this);
    const AppLocalizations &texts = m_texts;
    const auto tokens = m_tokenManager;     // both outlive the page while the fetch runs
    const auto repository = m_userRepository;
    std::optional<UserProfile> profile;
    std::optional<QString> error;
    try {
        // If there is no session, the repository is never called and the error is the "log in
        // first" text.
        if (!co_await tokens->isAuthenticated())
            error = texts.loginFirst();
        else
            profile = co_await repository->getUserProfile();
    } catch (const VideoException &e) {
        // For example, a message containing "Unauthorized" or "no token" becomes the "log in
        // first" text, while any other message is shown exactly as the service gave it.
        const QString &message = e.message();
        error = message.contains(QLatin1String("Unauthorized")) || message.contains(QLatin1String("no token"))
                    ? texts.loginFirst()
                    : message;
    } catch (...) {
        // Any other exception shows the generic load-failure text instead of its own message.
        error = texts.profileLoadFailed();
    }
    // If the page is gone, the result is dropped. Only locals were written, so nothing freed is
    // touched.
    if (!self)
        co_return;
    if (profile)
        m_profile = profile; // a failed retry keeps the profile held from before
    // The error is always overwritten, so a successful retry clears the previous error box.
    m_errorMessage = error;
    m_loading = false;
    rebuild();
}

void ProfilePage::showTelegramHelpDialog()
{
    // The dialog has no title or message of its own and is 420 wide. Its whole body is the content
    // added at the end.
    auto *dialog = InWindowDialog::open(this, {}, {}, 420);
    dialog->setObjectName(QStringLiteral("telegramHelpDialog"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(plainLabel(m_texts.needHelp(), 18, QFont::Bold, AppTheme::rgba(AppTheme::Color::Text)), 1);
    auto *close = new CloseButton(CloseButton::Look::Quiet, QStringLiteral("helpClose"));
    // The close button and the open button can fire after the dialog has closed itself, so both go
    // through this guard.
    QPointer<InWindowDialog> guard(dialog);
    connect(close, &QPushButton::clicked, dialog, [guard] {
        if (guard)
            guard->close();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addWidget(plainLabel(m_texts.helpText(), 13, QFont::Normal, AppTheme::rgba(AppTheme::Color::Text, 204)));

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("telegramIdBox"));
    box->setStyleSheet(QStringLiteral("#telegramIdBox { border: 1px solid %1; border-radius: %2px; }")
                           .arg(AppTheme::css(AppTheme::Color::Text, 45))
                           .arg(AppTheme::kCardRadius));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 10, 14, 10);
    boxLayout->addWidget(plainLabel(m_texts.telegramIdLabel(), 11, QFont::Normal, AppTheme::rgba(AppTheme::Color::FaintText)));
    auto *handle = plainLabel(QString::fromUtf8(build_settings::kTelegramHandle), 16, QFont::Bold,
                              AppTheme::rgba(AppTheme::Color::Text));
    handle->setObjectName(QStringLiteral("telegramHandle"));
    // The handle always reads left to right, and AlignLeading then places it at the left edge even
    // on a right-to-left page.
    handle->setLayoutDirection(Qt::LeftToRight);
    handle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    boxLayout->addWidget(handle);
    layout->addWidget(box);

    auto *open = new QPushButton(LineIcons::icon(LineIcons::Kind::Send, layoutDirection(), 18),
                                 m_texts.openInTelegram());
    open->setObjectName(QStringLiteral("openInTelegram"));
    open->setFont(AppFonts::uiFont(14, QFont::DemiBold));
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: %3px; padding: 10px 16px; }")
                            .arg(AppTheme::css(AppTheme::Color::SupportChannel), AppTheme::css(AppTheme::Color::Text))
                            .arg(AppTheme::kButtonRadius));
    QPointer<ProfilePage> self(this);
    // The dialog is closed before Telegram opens. Each object is checked separately, because
    // either may already be gone.
    connect(open, &QPushButton::clicked, dialog, [guard, self] {
        if (guard)
            guard->close();
        if (self)
            self->openTelegramSupport();
    });
    // At the end edge: the left in Persian, the right in English.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(open);
    layout->addLayout(row);
    dialog->addContent(content);
}

void ProfilePage::openTelegramSupport()
{
    launchExternalUrl(QString::fromUtf8(build_settings::kTelegramUrl));
}

QCoro::Task<> ProfilePage::handleLogout()
{
    // This flag ignores repeated clicks while a logout dialog is already open or the session is
    // being cleared.
    if (m_loggingOut)
        co_return;
    m_loggingOut = true;
    auto *dialog = InWindowDialog::open(this, m_texts.logoutFromAccount(), m_texts.logoutQuestion());
    dialog->setObjectName(QStringLiteral("logoutDialog"));
    // Set right to left in either language.
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->titleLabel()->setFont(AppFonts::uiFont(18, QFont::Bold));
    auto *cancel = dialog->addButton(m_texts.cancel(), false, false);
    cancel->setObjectName(QStringLiteral("logoutCancel"));
    cancel->setFont(AppFonts::uiFont(14, QFont::Medium));
    auto *confirm = dialog->addButton(m_texts.logout(), true, false);
    confirm->setObjectName(QStringLiteral("logoutConfirm"));
    confirm->setFont(AppFonts::uiFont(14, QFont::Bold));
    confirm->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(AppTheme::css(AppTheme::Color::Error)));

    QPointer<ProfilePage> self(this);
    const auto tokens = m_tokenManager;
    // The page can be destroyed while the dialog waits for an answer, so self is checked before
    // any member is used.
    const QVariant answer = co_await dialog->result();
    if (!self)
        co_return;
    // The flag is cleared before the answer is checked, so a declined dialog lets the user ask
    // again.
    m_loggingOut = false;
    // Only an answer of exactly true logs out. Cancel and any other way of closing the dialog
    // leave the session alone.
    if (answer != QVariant(true))
        co_return;
    m_loggingOut = true;
    bool cleared = true;
    try {
        // A failure to clear the session is logged and remembered, but navigation to the
        // signed-out route still happens.
        co_await tokens->clearTokens();
    } catch (const AppException &e) {
        cleared = false;
        Log::line(QStringLiteral("[ProfilePage._handleLogout] Could not remove the stored session: ") + e.toString());
    } catch (...) {
        cleared = false;
        Log::line(QStringLiteral("[ProfilePage._handleLogout] Could not remove the stored session"));
    }
    if (!self)
        co_return;
    // The window and the message text are taken before navigating. Navigation removes every route,
    // so nothing after it reads the page's members, and the window's QPointer is checked before
    // use.
    QPointer<QWidget> window = this->window();
    const QString errorText = m_texts.signInError();
    // Without a navigator the page stays where it is, but a failed clear is still reported.
    if (auto *navigator = Navigator::of(this))
        navigator->pushNamedAndRemoveAll(AppStoreRegionService::instance().unauthenticatedRoute());
    // The user is told when the session could not be removed, as it would sign in again.
    if (!cleared && window)
        TransientMessage::show(window, errorText);
}

void ProfilePage::handlePrivacyPolicy()
{
    const InfoSheet sheet = InfoSheets::privacyPolicy(m_texts);
    // The sheet has no action, so it only shows the policy's sections.
    showInfoBottomSheet(this, sheet.sections, sheet.title);
}

void ProfilePage::handleDeleteAccount()
{
    const InfoSheet sheet = InfoSheets::accountDeletion(m_texts);
    QPointer<ProfilePage> self(this);
    // The sheet's action button writes a deletion email. The guard skips it if the page has
    // already been deleted by then.
    showInfoBottomSheet(this, sheet.sections, sheet.title, InfoSheets::accountDeletionAction(m_texts), [self] {
        if (self)
            self->openDeleteAccountEmail();
    });
}

void ProfilePage::openDeleteAccountEmail()
{
    // The mail link is passed fully encoded, so its address, subject and body survive being parsed
    // again in launchExternalUrl().
    launchExternalUrl(InfoSheets::accountDeletionMailLink().toString(QUrl::FullyEncoded));
}

void ProfilePage::launchExternalUrl(const QString &address, bool fromService)
{
    bool opened = false;
    try {
        // Strict parsing makes a malformed address invalid rather than guessed at, so it falls
        // through to the error message.
        const QUrl url(address, QUrl::StrictMode);
        // Links the page built itself may use any scheme, such as mailto. Links from the service
        // must be network addresses.
        const bool allowed = !fromService || isNetworkAddress(url);
        const auto opener = platform::PluginRegistry::instance().get<platform::UrlOpener>();
        // The checks short-circuit, so the opener is called only for a valid, allowed URL when an
        // opener is registered.
        opened = url.isValid() && allowed && opener && opener->open(url);
    } catch (...) {
        opened = false;
    }
    // One brief message covers every failure: a bad address, a refused scheme, no opener, a
    // refused open, or a thrown exception.
    if (!opened)
        TransientMessage::show(this, m_texts.signInError());
}

} // namespace quillet
