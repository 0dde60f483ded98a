/*
 * Answers yes-or-no questions about the chosen task or method by comparing it with fixed values.
 */
#include "setting_rules.h"

bool isOptimizationTask(Task task)
{
    return task == Task::Optimization || task == Task::OptimizationAndFrequencies;
}

bool isMdTask(Task task)
{
    return task == Task::Dynamics;
}

bool hasSpinPolarization(Method method)
{
    return method == Method::Gfn1 || method == Method::Gfn2;
}
