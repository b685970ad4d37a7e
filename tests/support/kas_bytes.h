#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/kas_records.h"

namespace cantrel::testing {

// One timing record as a test writes it: a time in seconds (a multiple of a
// fifth) and two syllable bytes.
struct TestRecord {
    double seconds;
    std::string syllable;
};

// The bytes of a KAS file holding these records and, unless told otherwise,
// the closing ";" record.
std::string KasBytes(const std::vector<TestRecord>& records, bool withEndMark = true);

// The record those bytes read as.
KasRecord RecordOf(const TestRecord& record);

// The syllable bytes of every record a source gives until it ends, with ";"
// for the record that closes the list.
std::string SyllablesRead(KasRecordSource& source);

}  // namespace cantrel::testing
