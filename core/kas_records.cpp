/*
 * Serves timing records from memory; Next() checks no bounds, so ask AtEnd() first or the position
 * can pass the end.
 */
#include "core/kas_records.h"

namespace cantrel {

bool KasBytesSource::AtEnd() {
    return bytes_.size() - position_ < kKasRecordSize;
}

KasRecord KasBytesSource::Next() {
    KasRecord record = KasRecord::FromBytes(bytes_.data() + position_);
    position_ += kKasRecordSize;
    return record;
}

void KasBytesSource::Rewind() {
    position_ = position_ < kRewindBytes ? 0 : position_ - kRewindBytes;
}

}  // namespace cantrel
