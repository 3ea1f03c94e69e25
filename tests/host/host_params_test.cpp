// The test host's parameters, as a plug-in reaches them through the parameter suite: the
// plug-in's own description supplies a double ("phase") and a choice ("event").

#include <gtest/gtest.h>

#include <vector>

#include "effect.h"
#include "ofx_image_effect.h"
#include "param_set.h"
#include "plugin/session.h"
#include "suites.h"

namespace tavrin::test {
namespace {

using host::ParamWrite;

// Gives the tests short access to an instance's parameters by name. Reads go through the suite, as
// a plug-in's would, while keys and the current time are set on the host's own objects.
class HostParams : public GeneralInstance {
 protected:
  OfxParamHandle handle(const char* name) { return effect->params().at(name).handle(); }

  double phaseAt(OfxTime time) {
    // Starts at a value no test expects, so a call that leaves the output alone is noticed.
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
  // Parameters of the description have no value to read; only those of an instance do.
  EXPECT_EQ(suite.paramGetValue(descriptor.params().at("phase").handle(), &unused),
            kOfxStatErrBadHandle);

  host::Param& phaseParam = effect->params().at("phase");
  phaseParam.setKey(10, 0.2);
  phaseParam.setKey(20, 0.6);
  effect->params().at("event").setKey(10, 1);
  effect->params().at("event").setKey(20, 2);
  unsigned int keys = 0;
  EXPECT_EQ(suite.paramGetNumKeys(handle("phase"), &keys), kOfxStatOK);
  EXPECT_EQ(keys, 2u);
  EXPECT_DOUBLE_EQ(phaseAt(0), 0.2);
  // Doubles are interpolated linearly between keys: halfway gives 0.2 + 0.5 * 0.4 = 0.4, and 17.5
  // gives 0.2 + 0.75 * 0.4 = 0.5. Outside the keys the nearest one holds.
  EXPECT_DOUBLE_EQ(phaseAt(15), 0.4);
  EXPECT_DOUBLE_EQ(phaseAt(17.5), 0.5);
  EXPECT_DOUBLE_EQ(phaseAt(99), 0.6);
  EXPECT_EQ(eventAt(5), 1);
  // A choice is not interpolated: it keeps the earlier key's option until the next key's exact
  // time, and takes the first key's option before it.
  EXPECT_EQ(eventAt(19.9), 1);
  EXPECT_EQ(eventAt(20), 2);
  EXPECT_EQ(eventAt(30), 2);

  // A read without a time uses the set's current time, here halfway between the keys.
  effect->params().setTime(15);
  EXPECT_EQ(suite.paramGetValue(handle("phase"), &phase), kOfxStatOK);
  EXPECT_DOUBLE_EQ(phase, 0.4);
}

TEST_F(HostParams, RecordWritesAsUndoSteps) {
  host::ParamSet& set = effect->params();
  set.at("phase").setKey(10, 0.2);
  // Away from the key at 10, so that the later write to the phase has to add a key.
  set.setTime(4);

  // Written outside an edit block, so it forms an undo step of its own.
  EXPECT_EQ(suite.paramSetValue(handle("event"), 2), kOfxStatOK);
  EXPECT_EQ(suite.paramEditBegin(set.handle(), "Two at once"), kOfxStatOK);
  // Blocks do not nest; the refused call leaves the first block open under its own label.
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
  EXPECT_EQ(steps[0].writes, (std::vector<ParamWrite>{{"event", 2, {}}}));
  EXPECT_TRUE(steps[1].block);
  EXPECT_EQ(steps[1].label, "Two at once");
  // Only the keyed parameter's write carries a time, and the refused event write is absent.
  EXPECT_EQ(steps[1].writes,
            (std::vector<ParamWrite>{{"earthshine", 0.05, {}}, {"phase", 0.3, 4.0}}));
  // Still the value of the first write: the out-of-range 3 changed nothing.
  EXPECT_EQ(set.at("event").value(), host::ParamValue(2));
  // The key at 10 and the one that the write added at 4.
  EXPECT_EQ(set.at("phase").keys().size(), 2u);
}

TEST_F(HostParams, AnswerTheChosenFaults) {
  // Faults are chosen by parameter name for reads and writes, while the one for beginning an edit
  // applies to the whole set.
  session.host.faults().paramSetStatus = {{"phase", kOfxStatErrValue}};
  session.host.faults().paramGetStatus = {{"event", kOfxStatErrUnknown}};
  session.host.faults().editBeginStatus = kOfxStatErrMemory;
  EXPECT_EQ(suite.paramSetValue(handle("phase"), 0.1), kOfxStatErrValue);
  int event = 0;
  unsigned int keys = 0;
  EXPECT_EQ(suite.paramGetValue(handle("event"), &event), kOfxStatErrUnknown);
  // The read fault also covers the query for the number of keys.
  EXPECT_EQ(suite.paramGetNumKeys(handle("event"), &keys), kOfxStatErrUnknown);
  EXPECT_EQ(suite.paramEditBegin(effect->params().handle(), "Refused"), kOfxStatErrMemory);
  // A refused write leaves the default in place and no undo step, and a refused begin opens no
  // block.
  EXPECT_EQ(effect->params().at("phase").value(), host::ParamValue(0.5));
  EXPECT_TRUE(effect->params().undoSteps().empty());
  EXPECT_FALSE(effect->params().editing());
}

}  // namespace
}  // namespace tavrin::test
