#pragma once

#include "domain/models/caption_request_model.h"
#include "data/models/file_model.h"
#include "data/models/user_model.h"
#include "domain/models/media_model.h"
#include "domain/models/video_editor_state_model.h"
#include "store/box.h"
#include "store/store_model_definition.h"

namespace quillet {

// The five stored entities with their fixed ids and unique identifiers, and for each entity
// class its record writer, record reader and id accessors. Identifiers never change once chosen:
// a store remembers them and is refused by any other model.
const StoreModelDefinition &getStoreModel();

// Query handles for the properties the application queries by.
struct CaptionRequestModel_
{
    static constexpr StringQueryProperty<CaptionRequestModel> requestId{2};
    static constexpr StringQueryProperty<CaptionRequestModel> trackingKey{3};
};

struct MediaModel_
{
    static constexpr StringQueryProperty<MediaModel> mediaType{4};
    static constexpr StringQueryProperty<MediaModel> filePath{8};
    static constexpr QueryProperty<MediaModel> createdAt{19};
    static constexpr StringQueryProperty<MediaModel> trackingKey{24};
};

struct VideoEditorStateModel_
{
    static constexpr StringQueryProperty<VideoEditorStateModel> videoIdentifier{2};
};

} // namespace quillet
