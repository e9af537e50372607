// What every fuzz target shares: a host whose answers come from the input, and the check that
// no internal failure was caught and passed over in silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ErrorManager.h"
#include "core/Platform.h"

namespace trevanne::fuzz {

// Answers each question from two bits of a byte of the input, cycled: Yes, No, YesToAll and
// NoToAll equally often, so that refusing and the clean-up after it are fuzzed as much as
// going on.
class FuzzPlatform : public HeadlessPlatform {
 public:
  FuzzPlatform() : HeadlessPlatform(/*quiet=*/true) {}
  void Reset(uint8_t answers) {
    answers_ = answers;
    asked_ = 0;
    declined_ = false;
  }
  Answer AskQuestion(const std::string&, const std::string&) override {
    static constexpr Answer kAnswers[] = {Answer::Yes, Answer::No, Answer::YesToAll,
                                          Answer::NoToAll};
    const Answer answer = kAnswers[NextBits()];
    if (answer == Answer::No || answer == Answer::NoToAll) declined_ = true;
    return answer;
  }
  bool AskYesNo(const std::string&, const std::string&) override {
    const bool yes = NextBits() % 2 == 0;
    if (!yes) declined_ = true;
    return yes;
  }
  // Some question of this input was answered No: what was read then depends on which question
  // got which answer, so two readings of the same bytes may differ.
  bool Declined() const { return declined_; }

 private:
  unsigned NextBits() { return (answers_ >> (2 * (asked_++ % 4))) & 3u; }
  uint8_t answers_ = 0;
  unsigned asked_ = 0;
  bool declined_ = false;
};

inline FuzzPlatform& Host() {
  static FuzzPlatform platform;
  return platform;
}

// Installs the host for one input; its answers come from the input's last byte.
inline void BeginInput(const uint8_t* data, size_t size) {
  Host().Reset(size > 0 ? data[size - 1] : 0);
  SetPlatform(&Host());
}

// The messages of the places that catch an unexpected exception and go on with a stand-in. They
// are matched where a line starts, at its source: a movie's own texts appear in other messages.
inline bool SaysAFailureWasSwallowed(const std::string& line) {
  static const char* const kMarks[] = {"DecodeBlock: an error occured",
                                       "DecodeActSrc: an error occured", "GetExpValD: error",
                                       "GetExpStr: error", "PushType: error"};
  for (const char* mark : kMarks) {
    if (line.rfind(mark, 0) == 0) return true;
  }
  return false;
}

// Aborts (a finding) when the log says that an internal failure was swallowed, then empties
// the log for the next input. A question answered No ends the operation it was asked in by the
// same exception, which those places catch too: then the log cannot tell the two apart.
inline void CheckAndClearLog() {
  for (const std::string& line : Errors().Log()) {
    if (!Host().Declined() && SaysAFailureWasSwallowed(line)) {
      std::fprintf(stderr, "fuzz: an internal failure was swallowed: %s\n", line.c_str());
      std::abort();
    }
  }
  Errors().ResetErrors();
}

}  // namespace trevanne::fuzz
