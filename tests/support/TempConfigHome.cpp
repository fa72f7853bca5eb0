#include "support/TempConfigHome.h"

namespace {

const char* const kVariable = "XDG_CONFIG_HOME";

} // namespace

TempConfigHome::TempConfigHome()
    : m_previous(qgetenv(kVariable))
    , m_hadPrevious(qEnvironmentVariableIsSet(kVariable))
{
    qputenv(kVariable, m_dir.path().toUtf8());
}

TempConfigHome::~TempConfigHome()
{
    if (m_hadPrevious) {
        qputenv(kVariable, m_previous);
    } else {
        qunsetenv(kVariable);
    }
}
