#pragma once

namespace app {

// The web engine's sandboxed processes cannot read the font configuration,
// and fontconfig says so on standard error at every start ("Fontconfig
// error: Cannot load default config file"), though the engine gets its
// fonts from the program all the same. Standard error is passed through a
// small filter process that drops that one line and passes on everything
// else as it comes; being a process of its own, it still passes on what a
// crashing program writes last. Called once, before any thread starts; on
// any failure standard error stays as it was.
void filterEngineNoise();

} // namespace app
