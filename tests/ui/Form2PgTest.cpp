// The main window on PostgreSQL reached through ODBC, as a user would reach an Oracle database.
#include "Form2PreviewScenarios.h"
#include "Form2Scenarios.h"
#include "Form2UndoScenarios.h"

namespace ft::test {

INSTANTIATE_TEST_SUITE_P(Engines, Form2Scenario, ::testing::Values(TestEngine::PostgresOdbc), EngineParamName());

} // namespace ft::test
