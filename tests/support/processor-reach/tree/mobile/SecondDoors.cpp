// A view that reaches the trees past the model, each way once or twice: three sets of trees, one
// tree by its type, two processors' parameters by index, two whole states, a saved state put back,
// the hearing-test processor's tree and its session. What the comments and the literals name does
// not count: trees() ParameterTreeAccess AudioProcessorValueTreeState getParameters() propertiesOf(
// state.tree() setStateInformation( getTestSession().
#include "common/ParameterTreeAccess.h"

void secondDoors(const ParameterModel& parameters, ProcessorModels& models, TessalyProcessor& hearing)
{
    parameters.trees().main->processor.getParameters()[3]->setValueNotifyingHost(1.0f);
    const ParameterTrees copy = ParameterTreeAccess::of(parameters);
    juce::AudioProcessorValueTreeState* main = copy.main;
    main->processor.getParameterTree();
    models.state.propertiesOf(0).getChildWithProperty("id", "drive").setProperty("value", 1.0f, nullptr);
    models.state.tree().setProperty("ui_editor_main_w", 1, nullptr);
    hearing.getTree();
    models.players.processor().setStateInformation(blob.getData(), (int) blob.getSize());
    hearing.getTestSession()->start();
    const char* text = "parameters.trees()->processor.getParameters() getTestSession()";
}
