#pragma once

#include <initializer_list>

class QWidget;

// The screens' enable rule. A control whose dynamic property "tag" is 1 shows a
// computed value and is never enabled; every other control directly inside a group
// follows the group's editing state.
namespace ControlEnabling {

constexpr const char *TagProperty = "tag";
constexpr int ComputedTag = 1;

int tag(const QWidget *control);
void setTag(QWidget *control, int tag);
// Marks a control as showing a computed value: tag 1 and disabled.
void markComputed(QWidget *control);
bool isComputed(const QWidget *control);

} // namespace ControlEnabling

// Enables or disables the controls placed directly in container (not those inside
// the groups it holds, which follow their group as a whole); tag-1 controls are
// disabled whatever enabled says.
void setControlsEnabled(QWidget *container, bool enabled);
void setControlsEnabled(std::initializer_list<QWidget *> containers, bool enabled);
