// Spoken sentences run on a node as timed sound steps, and the praise gate: a sentence that must
// not talk over another is spoken only while its speaker runs nothing else.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Node;
}

// A sentence file and how long it speaks; an empty file says nothing. Without a length (0) the
// sentence speaks as long as its voice file (the pack fits each voice to its slot).
struct Sentence {
  std::string file;
  float seconds = 0;
};
// How long the sentence speaks: its own length, else its voice file's (0 without one).
float SentenceSeconds(const Sentence& sentence);

// Runs the sentence on the speaker after `delay` seconds (0: at once), whatever else it runs.
void Speak(eng::Node* speaker, const Sentence& sentence, float delay = 0);

// The praise gate. Speaks only when the speaker runs no action; returns whether it spoke.
bool SpeakIfQuiet(eng::Node* speaker, const Sentence& sentence);
// The gate for a step that speaks later: when the speaker is quiet now, the sentences run on it
// one after the other, the first after `delay` and each later one `gap` seconds after the one
// before ended. Busy, nothing is said (not even later). Returns whether it spoke.
bool SpeakIfQuiet(eng::Node* speaker, const std::vector<Sentence>& sentences, float delay, float gap = 0);
// The gate with a choice: when the speaker is quiet a random bit picks `odd` (odd bit) or `even`.
// Busy, it draws no bit and says nothing. Returns whether a sentence was spoken.
bool PraiseIfQuiet(eng::Node* speaker, const Sentence& odd, const Sentence& even);
// The gate with a longer list: when the speaker is quiet, entry (random number mod the list's
// length) is spoken. Busy, or with an empty list, it draws nothing and says nothing.
bool PraiseOneOfIfQuiet(eng::Node* speaker, const std::vector<Sentence>& choices);

// One speaker's sentences in turn: each starts after its delay, but never before the sentence
// spoken before it has ended, so a quick child never hears two at once.
class Narrator {
 public:
  void setSpeaker(eng::Node* speaker) { speaker_ = speaker; }
  // Returns the seconds from now until the sentence starts.
  float say(const Sentence& sentence, float delay = 0);
  // The praise gate: speaks only while the speaker runs nothing (no sentence is waiting either);
  // returns whether it spoke.
  bool sayIfQuiet(const Sentence& sentence);

 private:
  eng::Node* speaker_ = nullptr;   // not owned
  double until_ = 0;               // when the last sentence ends (director time)
};
