#pragma once
// The engine's part of setting a program up, once, before content is read:
// its reflected classes under their type names, so that content can name
// them, and the loaders of ".wav" and ".png" files. Calling it again changes
// nothing. Kestrin::RegisterGameFeatures() calls it.

namespace engine {

void RegisterEngineTypes();

}  // namespace engine
