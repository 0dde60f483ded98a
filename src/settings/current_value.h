// Reading a settings selector as the value its current item stands for.
#pragma once

#include "setting_items.h"

#include <QComboBox>

template <typename Value, size_t count>
Value currentValue(const QComboBox *selector, const Choices<Value, count> &choices)
{
    return choices.valueAt(selector->currentIndex());
}
