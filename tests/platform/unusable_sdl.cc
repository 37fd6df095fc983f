// Stand-ins for SDL's runtime library, libSDL2-2.0.so.0, that a program must not be able to
// use: the tests put the folder of one first on LD_LIBRARY_PATH, where the loader finds it
// before the real library. Built twice:
//
// - TW_UNLOADABLE: the library refers to a variable that no library defines. The loader
//   resolves data references when it maps a library, lazily bound or not, so dlopen fails, as
//   it does on a machine without SDL (and a program linked with SDL would not start).
// - otherwise the library loads and has SDL's audio functions but SDL_PauseAudioDevice, so only
//   a program that finds every function it needs before calling any takes it for no SDL. The
//   functions answer as if all went well (the subsystem starts, a device opens), so a program
//   that used them regardless would think it had sound.
#include <cstdint>

#ifdef TW_UNLOADABLE
extern "C" int tw_not_defined_anywhere;
extern "C" int SDL_InitSubSystem(uint32_t) { return tw_not_defined_anywhere; }
#else
extern "C" {
int SDL_InitSubSystem(uint32_t) { return 0; }
void SDL_QuitSubSystem(uint32_t) {}
uint32_t SDL_OpenAudioDevice(const char*, int, const void*, void*, int) { return 7; }
void SDL_CloseAudioDevice(uint32_t) {}
}
#endif
