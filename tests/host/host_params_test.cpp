// The test host's parameters, as a plug-in reaches them through the parameter suite: the
// plug-in's own description supplies a double ("phase") and a choice ("event").

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "effect.h"
#include "ofx_image_effect.h"
#include "param_set.h"
#include "plugin/session.h"
#include "suites.h"

namespace tavrin::test {
namespace {

using host::ParamWrite;

// Works on the instance that GeneralInstance supplies, reading and writing through the suite's C
// functions while changing keys and time directly on the host's objects.
class HostParams : public GeneralInstance {
 protected:
  OfxParamHandle handle(const char* name) { return effect->params().at(name).handle(); }

  // The value starts at -1, which no test expects, so a call that leaves it untouched can't pass
  // for a real answer.
  double phaseAt(OfxTime time) {
    double value = -1;
    EXPECT_EQ(suite.paramGetValueAtTime(handle("phase"), time, &value), kOfxStatOK);
    return value;
  }

  int eventAt(OfxTime time) {
    int value = -1;
    EXPECT_EQ(suite.paramGetValueAtTime(handle("event"), time, &value), kOfxStatOK);
    return value;
  }

  const OfxParameterSuiteV1& suite = host::parameterSuite();
};

TEST_F(HostParams, StartAtTheirDefaultsAndFollowTheirKeys) {
  double phase = -1;
  int event = -1;
  EXPECT_EQ(suite.paramGetValue(handle("phase"), &phase), kOfxStatOK);
  EXPECT_EQ(suite.paramGetValue(handle("event"), &event), kOfxStatOK);
  EXPECT_EQ(phase, 0.5);
  EXPECT_EQ(event, 0);
  double unused = 0;
  // A descriptor's parameter only describes, so its handle is no good for reading a value; the
  // instance's is needed.
  EXPECT_EQ(suite.paramGetValue(descriptor.params().at("phase").handle(), &unused),
            kOfxStatErrBadHandle);

  host::Param& phaseParam = effect->params().at("phase");
  // A double is interpolated linearly between its keys: at 15 it is halfway from 0.2 to 0.6,
  // giving 0.4, and at 17.5 three quarters of the way, giving 0.5. A choice holds the earlier
  // key's option until the next key, so 19.9 still reads 1. Outside the keys both keep the nearest
  // key's value.
  phaseParam.setKey(10, 0.2);
  phaseParam.setKey(20, 0.6);
  effect->params().at("event").setKey(10, 1);
  effect->params().at("event").setKey(20, 2);
  unsigned int keys = 0;
  EXPECT_EQ(suite.paramGetNumKeys(handle("phase"), &keys), kOfxStatOK);
  EXPECT_EQ(keys, 2u);
  EXPECT_DOUBLE_EQ(phaseAt(0), 0.2);
  EXPECT_DOUBLE_EQ(phaseAt(15), 0.4);
  EXPECT_DOUBLE_EQ(phaseAt(17.5), 0.5);
  EXPECT_DOUBLE_EQ(phaseAt(99), 0.6);
  EXPECT_EQ(eventAt(5), 1);
  EXPECT_EQ(eventAt(19.9), 1);
  EXPECT_EQ(eventAt(20), 2);
  EXPECT_EQ(eventAt(30), 2);

  // paramGetValue takes no time, so a keyed parameter answers for the set's current time.
  effect->params().setTime(15);
  EXPECT_EQ(suite.paramGetValue(handle("phase"), &phase), kOfxStatOK);
  EXPECT_DOUBLE_EQ(phase, 0.4);
}

TEST_F(HostParams, RecordWritesAsUndoSteps) {
  host::ParamSet& set = effect->params();
  // A key set directly on the host's object is no undo step, as the count of two below shows. It
  // does make the parameter keyed, so the later suite write to phase lands as a key at the current
  // time, 4, and not as a plain value.
  set.at("phase").setKey(10, 0.2);
  set.setTime(4);

  // Written outside an edit block, so it forms a step of its own with block false.
  EXPECT_EQ(suite.paramSetValue(handle("event"), 2), kOfxStatOK);
  EXPECT_EQ(suite.paramEditBegin(set.handle(), "Two at once"), kOfxStatOK);
  // Blocks don't nest. The refused call leaves the open block and its label as they were.
  EXPECT_EQ(suite.paramEditBegin(set.handle(), "Nested"), kOfxStatFailed);
  EXPECT_EQ(suite.paramSetValue(handle("earthshine"), 0.05), kOfxStatOK);
  EXPECT_EQ(suite.paramSetValue(handle("phase"), 0.3), kOfxStatOK);  // keyed: a key at time 4
  EXPECT_EQ(suite.paramSetValue(handle("event"), 3), kOfxStatErrValue);  // beyond the options
  EXPECT_TRUE(set.editing());
  EXPECT_EQ(suite.paramEditEnd(set.handle()), kOfxStatOK);
  EXPECT_FALSE(set.editing());
  EXPECT_EQ(suite.paramEditEnd(set.handle()), kOfxStatFailed);

  const std::vector<host::UndoStep> steps = set.undoSteps();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_FALSE(steps[0].block);
  // The last member of a ParamWrite is the key's time, empty when the parameter has no keys.
  EXPECT_EQ(steps[0].writes, (std::vector<ParamWrite>{{"event", 2, {}}}));
  EXPECT_TRUE(steps[1].block);
  EXPECT_EQ(steps[1].label, "Two at once");
  // The block becomes one step holding its writes in order. The refused option 3 is absent, and
  // event keeps the 2 written before the block.
  EXPECT_EQ(steps[1].writes,
            (std::vector<ParamWrite>{{"earthshine", 0.05, {}}, {"phase", 0.3, 4.0}}));
  EXPECT_EQ(set.at("event").value(), host::ParamValue(2));
  // The key at 10 and the one that the suite write added at 4.
  EXPECT_EQ(set.at("phase").keys().size(), 2u);
}

// However many frames read a string, the host holds one copy of each value it has: the
// parameter's own, which is what it hands out.
TEST_F(HostParams, HandOutTheStringsTheyHold) {
  host::Param& sky = effect->params().at("skyTime");
  for (int frame = 0; frame < 10000; ++frame) {
    const std::string instant = "2024-01-01T00:00:" + std::to_string(frame) + "Z";
    // Each write replaces the string before it, so the count stays at one after 10000 different
    // values.
    sky.setValue(instant);
    const char* text = nullptr;
    ASSERT_EQ(suite.paramGetValue(sky.handle(), &text), kOfxStatOK);
    ASSERT_EQ(text, instant);
  }
  EXPECT_EQ(sky.valuesHeld(), 1u);

  const std::string early = "2024-01-01T00:00Z";
  const std::string late = "2024-06-01T00:00Z";
  sky.setKey(0, early);
  sky.setKey(10, late);
  std::map<const char*, std::string> handedOut;
  // Reads 10100 times from -1 to 99.99, before, between and after the keys at 0 and 10. The map is
  // keyed by address, not by text, so a fresh copy made for a read would add an entry even if its
  // text were the same.
  for (int frame = -100; frame < 10000; ++frame) {
    const char* text = nullptr;
    ASSERT_EQ(suite.paramGetValueAtTime(sky.handle(), frame * 0.01, &text), kOfxStatOK);
    handedOut[text] = text;
  }
  EXPECT_EQ(sky.valuesHeld(), 2u);
  std::set<std::string> texts;
  for (const auto& [pointer, text] : handedOut) {
    texts.insert(text);
  }
  // Two addresses for two keyed strings: the reads hand out the keys' own storage.
  EXPECT_EQ(handedOut.size(), 2u);
  EXPECT_EQ(texts, (std::set{early, late}));
}

// A plug-in that writes on every frame, as a report does, leaves the latest steps only.
TEST_F(HostParams, KeepALimitedUndoHistory) {
  host::ParamSet& set = effect->params();
  for (int frame = 0; frame < 1000; ++frame) {
    ASSERT_EQ(suite.paramSetValue(handle("skyReportText"), std::to_string(frame).c_str()),
              kOfxStatOK);
  }
  const std::vector<host::UndoStep> steps = set.undoSteps();
  // Must hold before front() and back() are used. The oldest step left is 900 and the newest 999,
  // so the depth is 100 and the first 900 steps were dropped from the front.
  ASSERT_EQ(steps.size(), host::ParamSet::undoDepth);
  EXPECT_EQ(steps.front().writes,
            (std::vector<ParamWrite>{{"skyReportText", std::string("900"), {}}}));
  EXPECT_EQ(steps.back().writes,
            (std::vector<ParamWrite>{{"skyReportText", std::string("999"), {}}}));
}

// A parameter that says kOfxParamPropCanUndo 0 is written but kept off the undo history, as a
// host's undo stack leaves it; every write is counted.
TEST_F(HostParams, KeepWritesThatCannotBeUndoneOffTheHistory) {
  host::ParamSet& set = effect->params();
  // The rest of the test means nothing unless the plug-in describes this parameter as one that
  // can't be undone.
  ASSERT_EQ(set.at("skySummary").properties().integer(kOfxParamPropCanUndo), 0);
  EXPECT_EQ(suite.paramSetValue(handle("skySummary"), "one"), kOfxStatOK);
  // Mixes both kinds in one block: the step keeps only the write to phase. The earlier write,
  // outside any block, leaves no step at all.
  EXPECT_EQ(suite.paramEditBegin(set.handle(), "Block"), kOfxStatOK);
  EXPECT_EQ(suite.paramSetValue(handle("skySummary"), "two"), kOfxStatOK);
  EXPECT_EQ(suite.paramSetValue(handle("phase"), 0.25), kOfxStatOK);
  EXPECT_EQ(suite.paramEditEnd(set.handle()), kOfxStatOK);
  EXPECT_EQ(set.at("skySummary").value(), host::ParamValue(std::string("two")));
  const std::vector<host::UndoStep> steps = set.undoSteps();
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].writes, (std::vector<ParamWrite>{{"phase", 0.25, {}}}));
  // Two writes to skySummary and one to phase; the history and the count are separate.
  EXPECT_EQ(set.writesMade(), 3u);
}

TEST_F(HostParams, AnswerTheChosenFaults) {
  // Set and get faults are chosen by parameter name, while the edit fault applies to the set as a
  // whole.
  session.host.faults().paramSetStatus = {{"phase", kOfxStatErrValue}};
  session.host.faults().paramGetStatus = {{"event", kOfxStatErrUnknown}};
  session.host.faults().editBeginStatus = kOfxStatErrMemory;
  EXPECT_EQ(suite.paramSetValue(handle("phase"), 0.1), kOfxStatErrValue);
  int event = 0;
  unsigned int keys = 0;
  EXPECT_EQ(suite.paramGetValue(handle("event"), &event), kOfxStatErrUnknown);
  // The get fault covers the key count as well as the value.
  EXPECT_EQ(suite.paramGetNumKeys(handle("event"), &keys), kOfxStatErrUnknown);
  EXPECT_EQ(suite.paramEditBegin(effect->params().handle(), "Refused"), kOfxStatErrMemory);
  // A refused call changes nothing: phase keeps its default, no step is recorded and no block is
  // left open.
  EXPECT_EQ(effect->params().at("phase").value(), host::ParamValue(0.5));
  EXPECT_TRUE(effect->params().undoSteps().empty());
  EXPECT_FALSE(effect->params().editing());
}

}  // namespace
}  // namespace tavrin::test
