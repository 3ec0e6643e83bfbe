#pragma once

namespace Kestrin {

// The application's version string, stored in saves.
const char* ApplicationVersion();

}  // namespace Kestrin
