#include "impl/TaskSequence.h"

namespace http_request_processor_impl {

TaskSequence::TaskSequence(const QList<StepFactory> &steps, JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_steps(steps)
{
}

void TaskSequence::start()
{
    startStep();
}

void TaskSequence::startStep()
{
    if (m_stepIndex == m_steps.size()) {
        finish(JsonResponse());
        return;
    }
    JsonRequestHandlerTask *step = m_steps.at(m_stepIndex)(handler());
    connect(step, &JsonRequestHandlerTask::finished, this, &TaskSequence::onStepFinished);
    step->start();
}

// Steps finish from the event loop, so the next one starts on a fresh stack.
void TaskSequence::onStepFinished(const JsonResponse &result)
{
    if (!result.isOk()) {
        finish(result);
        return;
    }
    ++m_stepIndex;
    startStep();
}

} // namespace http_request_processor_impl
