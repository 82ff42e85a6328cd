#include "window/LineBreakAsSpace.h"

#include "records/OneLineText.h"

namespace window {

LineBreakAsSpace::LineBreakAsSpace(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State LineBreakAsSpace::validate(QString &input, int &) const
{
    records::replaceLineBreaksAndTabs(input); // same length: the cursor stays where it was
    return Acceptable;
}

} // namespace window
