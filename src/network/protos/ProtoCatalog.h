#pragma once
// Every web API request record by name, for tools and tests that walk the calls. The list is read
// from the request headers at build time (cmake/ListWebCalls.cmake): writing a record lists it.

#include "network/protos/ProtoBase.h"
#include "network/protos/WebCallList.h"

namespace rp {

// Calls fn.template operator()<Record>("RecordName") for every request record.
template<class F>
void ForEachProto(F&& fn)
{
#define RP_VISIT_WEB_CALL(Record) fn.template operator()<Record>(#Record);
    RP_FOR_EACH_WEB_CALL(RP_VISIT_WEB_CALL)
#undef RP_VISIT_WEB_CALL
}

} // namespace rp
