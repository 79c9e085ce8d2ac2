/*
 * Keeps a computed flag on each widget as its dynamic property "tag". setControlsEnabled reads
 * that flag whenever a group changes its editing state, so a tag-1 control stays disabled even
 * while its group is enabled.
 */
#include "ControlEnabling.h"

#include <QVariant>
#include <QWidget>

namespace ControlEnabling {

int tag(const QWidget *control)
{
    // A null control, or one without the property, reads as 0, which means not computed.
    return control ? control->property(TagProperty).toInt() : 0;
}

void setTag(QWidget *control, int tag)
{
    control->setProperty(TagProperty, tag);
}

void markComputed(QWidget *control)
{
    setTag(control, ComputedTag);
    control->setEnabled(false);
}

bool isComputed(const QWidget *control)
{
    return tag(control) == ComputedTag;
}

} // namespace ControlEnabling

void setControlsEnabled(QWidget *container, bool enabled)
{
    if (!container)
        return;
    // Direct children only; a nested group is handled by its own call.
    const auto children = container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : children) {
        if (control->isWindow())
            continue; // popups and dialogs that merely belong to the group
        control->setEnabled(enabled && !ControlEnabling::isComputed(control));
    }
}

void setControlsEnabled(std::initializer_list<QWidget *> containers, bool enabled)
{
    for (QWidget *container : containers)
        setControlsEnabled(container, enabled);
}
