#pragma once

#include "shell/HttpClient.h"

#include <functional>

// A progress callback for a download's client: the received share of the announced length in
// percent (0 to 100, rounded half to even), passed to aChanged each time it changes. Nothing is
// passed while the server announces no length.
THttpClient::TProgress PercentProgress(std::function<void(int aPercent)> aChanged);
