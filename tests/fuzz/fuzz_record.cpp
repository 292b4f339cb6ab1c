// The store's record check and readers on arbitrary bytes: a record is either refused with a
// DatabaseException or read whole, for every entity.
#include "core/errors/app_exception.h"
#include "data/datasources/store_model.h"
#include "store/record_codec.h"

#include <cstdint>

using namespace quillet;

namespace {

template <typename T>
void readAs(const uint8_t *data, size_t size)
{
    const StoreModelDefinition &model = getStoreModel();
    const auto *binding = model.binding<T>();
    const EntityDefinition &entity = *model.entity(binding->entityId);
    try {
        const T object = binding->read(RecordView(entity, data, size));
        // What was read writes back as a record of the same entity.
        (void)encodeRecord(entity, binding->write(object));
    } catch (const DatabaseException &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readAs<CaptionRequestModel>(data, size);
    readAs<FileModel>(data, size);
    readAs<MediaModel>(data, size);
    readAs<UserModel>(data, size);
    readAs<VideoEditorStateModel>(data, size);
    return 0;
}
