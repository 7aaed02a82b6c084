// The table loader's decoder on any bytes, read as each table of the app.
#include "tables/TableCodec.h"
#include "tables/TableSchemas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const rp::TableSchema& schema : rp::kTableSchemas) {
        auto decoded = rp::TableCodec::Decode(schema, {data, size});
        // What decodes must encode again: the rows are the schema's own.
        if (decoded) (void)rp::TableCodec::Encode(schema, decoded->Rows);
    }
    return 0;
}
