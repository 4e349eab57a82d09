/*
 * Sets the shared options of curl transfers and builds their header lists.
 */
#include "Platform/Host/HostCurl.h"

#include <string>

void HostCurlSetCommonOptions(CURL* easy, const char* protocols)
{
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

// The caller owns the list and frees it with curl_slist_free_all; no fields and no body give null.
curl_slist* HostCurlHeaderList(const std::vector<HostHttpField>& fields, bool withBody)
{
    curl_slist* list = withBody ? curl_slist_append(nullptr, "Expect:") : nullptr;
    for (const HostHttpField& field : fields)
    {
        // To curl, "Name:" with nothing after it means removing that header, so an empty value
        // needs the semicolon form.
        std::string line = field.value.empty() ? field.name + ";" : field.name + ": " + field.value;
        list = curl_slist_append(list, line.c_str());
    }
    return list;
}
