#pragma once

#include <QString>

namespace quillet {

// Addresses of the captioning service. Paths below kV2Path are relative to v2BaseUrl().
class ApiConstants
{
public:
    static QString baseUrl();   // the service API base address, without a trailing "/"
    static QString v2BaseUrl(); // baseUrl() + "/api/v2"

    static constexpr char kV2Path[] = "/api/v2";
    static constexpr char kAuthRefresh[] = "/auth/refresh"; // directly under baseUrl()

    static constexpr char kUsersRequestOtp[] = "/users/request-otp";
    static constexpr char kUsersVerifyOtp[] = "/users/verify-otp";
    static constexpr char kUsersMe[] = "/users/me";
    static constexpr char kAuthEmailSendOtp[] = "/auth/email/send-otp";
    static constexpr char kAuthEmailRegister[] = "/auth/email/register";
    static constexpr char kAuthEmailLogin[] = "/auth/email/login";
    static constexpr char kVideoCaptionUploadAudio[] = "/video-caption/upload-audio";
    static constexpr char kVideoCaptionRequest[] = "/video-caption/request";
    static constexpr char kVideoCaptionTranslateSrt[] = "/video-caption/translate-srt";
    static constexpr char kVideoCaptionSaveState[] = "/video-caption/save-state";
    static constexpr char kStylePresets[] = "/style-presets";
    static constexpr char kAppUpdates[] = "/app-updates";

    // The tracking key comes from the service and the store, so it is percent-encoded as one
    // path segment: a key holding "/", "?" or ".." cannot reach another endpoint.
    static QString v2VideoCaptionStatusByTrackingKey(const QString &trackingKey);
};

} // namespace quillet
