// The pipeline's two system properties, read as the host's tooling writes
// them: the value text's leading decimal integer (0 for none), as atoi reads
// it.
#pragma once

namespace vrel {

int readPropertyNumber(const char* key);
// 1 makes every working entry return 0 at once.
bool bypassed();
// The log mask of init: the log-level property, 1 where it reads 0.
int logLevelFromProperty();

}  // namespace vrel
