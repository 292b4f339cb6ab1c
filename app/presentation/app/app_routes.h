/*
 * Fixed route names of the application frame; QuilletApp::buildRoute compares a requested name
 * against each of them to choose the page.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace quillet {

// The named routes of the application frame.
namespace routes {
inline const QString kSplash = QStringLiteral("/splash");
inline const QString kPermissions = QStringLiteral("/permissions");
inline const QString kWelcome = QStringLiteral("/welcome");
inline const QString kLogin = QStringLiteral("/login");
inline const QString kAppStoreLogin = QStringLiteral("/app-store-login");
inline const QString kOtp = QStringLiteral("/otp");
inline const QString kAiPortrait = QStringLiteral("/ai-portrait");
inline const QString kOverlay = QStringLiteral("/overlay");

// Lists all eight names in declaration order; the name "/" that the error home is given is not
// among them.
inline QStringList all()
{
    return {kSplash, kPermissions, kWelcome, kLogin, kAppStoreLogin, kOtp, kAiPortrait, kOverlay};
}
} // namespace routes

} // namespace quillet
