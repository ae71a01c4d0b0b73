// Spoken sentences and the praise gate.
#include "Toolkit/Sentences.h"

#include <algorithm>

#include "Toolkit/TimelineActions.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/random.h"

// Turns sentences into timed sound actions on a speaker node, so the node's running actions also
// tell whether it is busy. The gated calls speak only when that count is zero, while Speak adds
// its sentence regardless. Narrator instead keeps the time its last sentence ends and starts the
// next one no earlier. All of them take the length from here, so a wrong length cuts a voice short
// or shifts what follows.
float SentenceSeconds(const Sentence& sentence) {
  if (sentence.seconds > 0 || sentence.file.empty()) return sentence.seconds;
  return float(eng::AudioEngine::soundDuration(sentence.file));
}

void Speak(eng::Node* speaker, const Sentence& sentence, float delay) {
  if (!speaker || sentence.file.empty()) return;
  SoundAction* say = SoundAction::create(sentence.file, SentenceSeconds(sentence));
  if (delay > 0)
    speaker->runAction(eng::Sequence::create({eng::DelayTime::create(delay), say}));
  else
    speaker->runAction(say);
}

// Any action on the speaker counts as busy, a movement or a plain delay as much as speech. A null
// speaker is never quiet.
static bool quiet(const eng::Node* speaker) { return speaker && speaker->getNumberOfRunningActions() == 0; }

bool SpeakIfQuiet(eng::Node* speaker, const Sentence& sentence) {
  if (!quiet(speaker) || sentence.file.empty()) return false;
  Speak(speaker, sentence);
  return true;
}

bool SpeakIfQuiet(eng::Node* speaker, const std::vector<Sentence>& sentences, float delay, float gap) {
  if (!quiet(speaker) || sentences.empty()) return false;
  std::vector<eng::FiniteTimeAction*> steps;
  if (delay > 0) steps.push_back(eng::DelayTime::create(delay));
  for (size_t i = 0; i < sentences.size(); ++i) {
    // The gap goes before each entry but the first, even one with an empty file: with a gap of
    // 0.5, an empty middle entry leaves 1 second between its neighbours.
    if (i > 0 && gap > 0) steps.push_back(eng::DelayTime::create(gap));
    if (!sentences[i].file.empty())
      steps.push_back(SoundAction::create(sentences[i].file, SentenceSeconds(sentences[i])));
  }
  if (steps.empty()) return false;
  speaker->runAction(eng::Sequence::create(steps));
  return true;
}

bool PraiseIfQuiet(eng::Node* speaker, const Sentence& odd, const Sentence& even) {
  if (!quiet(speaker)) return false;
  return SpeakIfQuiet(speaker, (eng::Random::next() & 1u) ? odd : even);
}

bool PraiseOneOfIfQuiet(eng::Node* speaker, const std::vector<Sentence>& choices) {
  if (!quiet(speaker) || choices.empty()) return false;
  return SpeakIfQuiet(speaker, choices[eng::Random::next() % choices.size()]);
}

float Narrator::say(const Sentence& sentence, float delay) {
  if (!speaker_ || sentence.file.empty()) return 0;
  const double now = eng::Director::get().getTotalTime();
  // The later of the requested start and the end of the last sentence wins. At time 10 with delay
  // 1 and until_ 13, the start is 13 and the wait 3; a sentence of 2 seconds then moves until_ to
  // 15.
  const double start = std::max(now + double(delay), until_);
  until_ = start + double(SentenceSeconds(sentence));
  const float wait = float(start - now);
  // Each sentence is a separate action on the speaker, so only the computed wait keeps them in
  // turn.
  Speak(speaker_, sentence, wait);
  return wait;
}

bool Narrator::sayIfQuiet(const Sentence& sentence) {
  if (!quiet(speaker_) || sentence.file.empty()) return false;
  say(sentence);
  return true;
}
