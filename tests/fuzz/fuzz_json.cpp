// Strict JSON reading and the service's answer models, on arbitrary bytes. A reader may refuse
// its input only with a format error (or the missing-payload error); anything else is a fault.
#include "core/errors/missing_payload_error.h"
#include "core/utils/json.h"
#include "data/models/api_response.h"
#include "data/models/app_updates_response.h"
#include "data/models/auth_response.h"
#include "data/models/caption_request_response.h"
#include "data/models/caption_status_response.h"
#include "data/models/style_preset.h"
#include "data/models/translate_srt_response.h"
#include "data/models/user_profile.h"

#include <cstdint>
#include <cstdlib>

using namespace quillet;

namespace {

template <typename Read>
void readStrictly(Read read)
{
    try {
        read();
    } catch (const JsonFormatError &) {
    } catch (const MissingPayloadError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Json value;
    try {
        value = json::parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    } catch (const JsonFormatError &) {
        return 0;
    }
    const Json copy = value; // copying recurses once per level
    (void)json::dump(copy);
    readStrictly([&] { StylePreset::fromJson(value).toJson(); });
    readStrictly([&] { AppUpdatesResponse::fromJson(value); });
    readStrictly([&] { AuthResponse::fromJson(value); });
    readStrictly([&] { CaptionRequestResponse::fromJson(value); });
    readStrictly([&] { CaptionStatusResponse::fromJson(value); });
    readStrictly([&] { TranslateSrtResponse::fromJson(value); });
    readStrictly([&] { UserProfile::fromJson(value); });
    readStrictly([&] { ApiResponse<>::fromJson(value); });
    readStrictly([&] { json::optInt(value, "count"); });
    return 0;
}
