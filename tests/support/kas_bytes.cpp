/*
 * Builds KAS bytes from test records and reads records back, so that tests can state both in plain
 * values.
 */
#include "support/kas_bytes.h"

#include <cmath>

namespace cantrel::testing {

std::string KasBytes(const std::vector<TestRecord>& records, bool withEndMark) {
    std::string bytes;
    for (const TestRecord& record : records) {
        long fifths = std::lround(record.seconds * 5);
        // The time is two base-64 digits of fifths of a second, each raised by 64: 20 s is 100
        // fifths, digits 1 and 36, so bytes 65 and 100.
        bytes += static_cast<char>(64 + fifths / 64);
        bytes += static_cast<char>(64 + fifths % 64);
        bytes += (record.syllable + "  ").substr(0, 2);
    }
    if (withEndMark) {
        // The explicit length keeps the three NULs.
        bytes += std::string(";\0\0\0", 4);
    }
    return bytes;
}

KasRecord RecordOf(const TestRecord& record) {
    KasBytesSource source(KasBytes({record}, false));
    return source.Next();
}

std::string SyllablesRead(KasRecordSource& source) {
    std::string read;
    while (!source.AtEnd()) {
        KasRecord record = source.Next();
        if (record.IsEndMark()) {
            read += ";";
            break;
        }
        read += record.SyllableBytes();
    }
    return read;
}

}  // namespace cantrel::testing
