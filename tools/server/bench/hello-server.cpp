// The baseline of the load runs: the smallest cpp-httplib server answering every GET with a fixed
// body of the size of the course song list reply, on the same machine in the same run.
// Usage: rp-hello-server PORT BODY_BYTES
#include <httplib.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    int port = std::atoi(argv[1]);
    std::string body(static_cast<size_t>(std::atol(argv[2])), 'x');
    httplib::Server server;
    // As the server measured beside it: no Nagle delay, a thread for each of wrk's connections.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.Get(".*",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
    return server.listen("127.0.0.1", port) ? 0 : 1;
}
