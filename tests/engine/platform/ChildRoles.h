// The roles a child copy of the platform test binary can play, and the keys the store writer
// writes, shared by the child and the test that checks them.
#pragma once

#include <string>

namespace ve::test {

// Role names (see ChildRoles.cpp for what each does and prints).
inline constexpr const char* kRoleStoreWriter = "store-writer";
inline constexpr const char* kRoleFullDisk = "store-full-disk";
inline constexpr const char* kRoleReadOnly = "store-read-only";
inline constexpr const char* kRoleReadOnlyFolder = "store-read-only-folder";
inline constexpr const char* kRoleFullAtStart = "store-full-at-start";

// The saved progress the store-at-start roles expect: kSavedKeys int keys.
inline constexpr int kSavedKeys = 40;
inline std::string savedKey(int i) {
    return "saved/" + std::to_string(i);
}
inline int savedValue(int i) {
    return 4242 + i;
}

// Keys of the writer's "keys" mode: key k is flushed after its int (and, every third, float).
inline std::string writerIntKey(int k) {
    return "n/" + std::to_string(k);
}
inline int writerIntValue(int k) {
    return k * 7 + 1;
}
inline std::string writerFloatKey(int k) {
    return "f/" + std::to_string(k);
}
inline float writerFloatValue(int k) {
    return static_cast<float>(k) / 3.0f;
}
// Keys of the writer's "batch" mode: batch b writes kBatchSize keys in one batch.
inline constexpr int kBatchSize = 10;
inline std::string writerBatchKey(int b, int i) {
    return "b/" + std::to_string(b) + "/" + std::to_string(i);
}
inline int writerBatchValue(int b, int i) {
    return b * 100 + i;
}

}  // namespace ve::test
