// The web API's reply readers: the envelope, then its inner text read as each kind of record, and
// the log masker every reply passes through first.
// A reply that does not fit throws ReplyError, which the pipeline catches; nothing else may go wrong.
#include "network/FieldDictionary.h"
#include "network/replies/ReplyReader.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

template<class R>
void Read(const std::optional<std::string>& text)
{
    try {
        R::GetEntity(text, [](const R&) {});
    } catch (const rp::ReplyError&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)rp::MaskPasswordsInJson(text);
    try {
        (void)rp::RetValue::GetEntity(text);
    } catch (const rp::ReplyError&) {}
    Read<rp::RetAccountLogonProto>(text);
    Read<rp::RetCourseLevelProto>(text);
    Read<rp::RetCourseListPackageProto>(text);
    Read<rp::RetMusicListPackageProto>(text);
    Read<rp::RetGameRecordProto>(text);
    Read<rp::RetMusicRankProto>(text);
    Read<rp::RetRankingUserProto>(text);
    Read<rp::RetGameListProto>(text);
    Read<rp::RetGameDetailProto>(text);
    return 0;
}
