#pragma once
// What the host's libcurl transfers share: the options every transfer gets
// and the request's header list. Included only by the URL loading sources.

#include <curl/curl.h>

#include <vector>

#include "Platform/Host/HostHttpResponse.h"

// No signals, the given protocols with redirects (at most 16) towards http
// and https only, certificates checked against the system's anchors.
void HostCurlSetCommonOptions(CURL* easy, const char* protocols);
// The fields in order ("Name;" sends an empty value), after "Expect:" when a
// body goes, so that it goes at once without waiting for a "100 Continue".
curl_slist* HostCurlHeaderList(const std::vector<HostHttpField>& fields, bool withBody);
