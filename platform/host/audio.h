// audio.h -- the host's one audio device and its mixer.
//
// The output is 16-bit stereo at 44,100 frames a second.  There is no audio
// thread: the main thread fills the device from its loop, about 60 ms ahead
// of what is playing (host_BeginPass pumps it).  Where no device can be had
// (the headless host, or SDL without one) the null output stands in: the
// same mixer runs on the host clock and its output is counted and dropped.
//
// The mixer's inputs: one streamed input of 16-bit mono samples at their own
// rate, which the CD music plays its tracks through, and the sample buffers
// the sound object loads and plays.
#pragma once

#include <cstddef>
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

// ---- Sample buffers ------------------------------------------------------
// A buffer holds a sample converted once, at creation, to the output's rate
// in 16 bits (keeping its one or two channels); a duplicate shares those
// frames and plays on its own.  A buffer plays once from its position to
// its end.  Ids start at 1; 0 is no buffer, and calls on it (or on a
// released one) do nothing.
struct HostAudioFormat {
    uint32_t rate;        // 1,000 to 192,000
    uint16_t channels;    // 1 or 2
    uint16_t bits;        // 8 (unsigned) or 16 (signed)
    uint16_t blockAlign;  // channels x bits / 8
};
// Whether the format is one the mixer takes.
bool hostAudio_FormatUsable(const HostAudioFormat& format);
// A new buffer of the samples (whole blocks only), or 0 for an unusable
// format.  Opens the output when it is not yet open.
int32_t hostAudio_BufferCreate(const HostAudioFormat& format, const uint8_t* data, size_t bytes);
int32_t hostAudio_BufferDuplicate(int32_t buffer);
// Stops it and frees it; its frames go with the last buffer sharing them.
void hostAudio_BufferRelease(int32_t buffer);
void hostAudio_BufferPlay(int32_t buffer);
void hostAudio_BufferStop(int32_t buffer);
void hostAudio_BufferSetPosition(int32_t buffer, uint32_t frame);
// Hundredths of a decibel: 0 as recorded, -10000 and below silent.
void hostAudio_BufferSetVolume(int32_t buffer, int32_t volume);
// Hundredths of a decibel taken off the other side: negative quietens the
// right, positive the left.
void hostAudio_BufferSetPan(int32_t buffer, int32_t pan);
bool hostAudio_BufferPlaying(int32_t buffer);
// Its length in output frames.
uint32_t hostAudio_BufferFrames(int32_t buffer);
// Buffers alive (duplicates count) and sample data held.
size_t hostAudio_BufferCount();
size_t hostAudio_SampleCount();

// ---- Capture -------------------------------------------------------------
// While capturing, the null output keeps what it mixes (at most ten
// minutes; later frames are counted in the mix but not kept).
void hostAudio_CaptureStart();
// The frames kept since the start (left then right), and capturing stops.
std::vector<int16_t> hostAudio_CaptureTake();
