#pragma once

#include "impl/JsonRequestHandlerTask.h"

#include <QList>

#include <functional>

namespace http_request_processor_impl {

// Steps run one after another, each made when its turn comes: the sequence
// finishes with the first failure, later steps never made, or with 200
// after the last step. No steps: 200.
class TaskSequence : public JsonRequestHandlerTask
{
public:
    using StepFactory = std::function<JsonRequestHandlerTask *(JsonRequestHandler *handler)>;

    TaskSequence(const QList<StepFactory> &steps, JsonRequestHandler *handler);

    void start() override;

private:
    void startStep();
    void onStepFinished(const JsonResponse &result);

    QList<StepFactory> m_steps;
    qsizetype m_stepIndex = 0;
};

} // namespace http_request_processor_impl
