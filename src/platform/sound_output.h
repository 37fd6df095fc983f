#pragma once
// Sound output through SDL audio, which stands for the sound card: a device opened at a rate
// and a sample format, fed from a queue, drained to its last sample.
//
// SDL is opened at run time (dlopen, platform/sdl_audio.h), as the speaker opens it: a program
// that plays through this still starts where SDL is missing, and then has no card. What ALSA or
// SDL's drivers print while starting or opening a device is kept off the screen.
//
// Every wait goes through the caller's function, a slice of a few milliseconds at a time, so
// the caller decides what a wait also watches (the break key, the signals); when it throws, the
// sound stops as soon as the object goes, with what was still queued dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace tw::platform {

struct SoundFormat {
  uint32_t rate = 0;      // frames a second
  uint8_t channels = 1;   // a frame is one sample for each channel
  bool signed16 = false;  // 16-bit signed little-endian samples; else 8-bit unsigned, 80h silent

  uint32_t FrameBytes() const { return channels * (signed16 ? 2u : 1u); }
  bool operator==(const SoundFormat&) const = default;
};

// Waits about `ms` milliseconds of real time; may throw to stop the sound.
using SoundWait = std::function<void(int ms)>;

class SoundOutput {
 public:
  // The frames queued at a time: the queue is filled and watched in pieces of this many.
  static constexpr size_t kPieceFrames = 4096;

  // Starts SDL's audio. No SDL library, no audio driver, or a driver that lists no device
  // (SDL_AUDIODRIVER chooses it as usual): there is no card.
  SoundOutput();
  // Stops and closes the device, dropping whatever is still queued, and ends SDL's audio.
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  bool HasCard() const;

  // Opens the default output device in this format, unchanged (SDL converts to what the
  // hardware takes, if it must), with a buffer of about 20 ms. False when there is no card or
  // the device cannot be opened. The device stays paused until the first wait for it.
  bool Open(const SoundFormat& format);

  // Queues whole frames in the device's format, piece by piece, keeping about half a second
  // ahead of the device: past that the device is started and the call waits. False when the
  // device stopped taking sound (its queue stood still for two seconds, or SDL refused it) or
  // none is open.
  bool Queue(const void* data, size_t bytes, const SoundWait& wait);
  // Queues this many frames of the device's silence, the same way.
  bool QueueSilence(uint64_t frames, const SoundWait& wait);

  // Starts the device if it has not started and waits until the last sample queued has been
  // played. False when the device stopped taking sound or none is open.
  bool Drain(const SoundWait& wait);

  struct Device;  // SDL's functions, the device and its state

 private:
  std::unique_ptr<Device> d_;
};

}  // namespace tw::platform
