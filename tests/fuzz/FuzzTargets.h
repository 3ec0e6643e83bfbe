#pragma once
// Entry points for the fuzz targets (tests/fuzz/targets, clang's libFuzzer,
// `make fuzz`) and for the unit test that replays every input kept in
// tests/fuzz/corpus/<target>/, the found crashes among them. Each takes any
// bytes; a crash, a hang or a leak is a bug.

#include <cstddef>
#include <cstdint>

namespace kestrin_fuzz {

// A whole save file: header, checksum, then the record decoded and made
// ready for play as a load does.
void SaveFile(const uint8_t* data, size_t size);
// The same past the checksum: the bytes are the payload, put in a good file.
void SavePayload(const uint8_t* data, size_t size);
// One content file: its assets read and resolved, templates and scenes built.
void ContentDocument(const uint8_t* data, size_t size);
// The stored settings file.
void StoredSettings(const uint8_t* data, size_t size);
// An autoplay script.
void AutoplayScript(const uint8_t* data, size_t size);
// The cross-promotion list of the remote settings, as JsonHelper reads it.
void CrossPromotionList(const uint8_t* data, size_t size);
// A downloaded cross-promotion icon, decoded with the panel's pixel cap.
void IconImage(const uint8_t* data, size_t size);

}  // namespace kestrin_fuzz
