#pragma once
// Everything the game framework sets up once per program, listed in one
// place: the engine's types and loaders, every reflected class of the
// framework under its type name (so that content can name it), and the
// record restorers TheGame runs when a scene starts. The app, the tests and
// the benches call it before they load content, and so must any program
// that links the library. Calling it again changes nothing. A new feature
// adds its classes and its set-up here.

namespace Kestrin {

void RegisterGameFeatures();

}  // namespace Kestrin
