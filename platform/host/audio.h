// audio.h -- the host's one audio device and its mixer.
//
// The output is 16-bit stereo at 44,100 frames a second.  There is no audio
// thread: the main thread fills the device from its loop, about 60 ms ahead
// of what is playing (host_BeginPass pumps it).  Where no device can be had
// (the headless host, or SDL without one) the null output stands in: the
// same mixer runs on the host clock and its output is counted and dropped.
//
// The mixer's inputs: one streamed input of 16-bit mono samples at their own
// rate, which the CD music plays its tracks through.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kHostAudioRate = 44100;
constexpr uint32_t kHostAudioAheadMs = 60;
constexpr int kHostAudioMaxVolume = 127;

// Opens the device (or the null output); opening an open one does nothing.
// host_Shutdown closes it.
void hostAudio_Open();
void hostAudio_Close();
bool hostAudio_IsOpen();
// True when a real device plays what is mixed.
bool hostAudio_HasDevice();

// The streamed input: plays the samples from the given one on, at their
// rate (1,000 to 192,000; others play nothing).  Replaces what was
// streaming.  Opens the output when it is not yet open.
void hostAudio_StreamPlay(std::vector<int16_t> samples, uint32_t rate, uint32_t firstSample);
void hostAudio_StreamPause(bool paused);
void hostAudio_StreamStop();
// 0 (silent) to 127 (as recorded); outside values are held to the range.
void hostAudio_StreamSetVolume(int volume);
// True from a play until the samples run out or the stream is stopped.
bool hostAudio_StreamActive();
bool hostAudio_StreamPaused();
// Samples of the input already mixed (the stream's own position).
uint32_t hostAudio_StreamPosition();

// Mixes what is due: up to the host clock plus 60 ms.
void hostAudio_Pump();
// Frames mixed since the output opened.
uint64_t hostAudio_FramesMixed();

// Mixes the next frames of every input into out (frames x 2 samples, left
// then right), advancing them; silence where nothing plays.
void hostAudio_Mix(int16_t* out, uint32_t frames);
