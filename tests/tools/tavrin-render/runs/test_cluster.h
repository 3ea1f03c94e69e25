#pragma once

// A throw-away single-node Slurm cluster on this machine, for as long as the object lives: munged
// with a key and socket of its own, slurmctld and slurmd in the foreground of their own
// processes, all configured and kept in a temporary folder, stopped by their process ids.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tavrin-render/farm.h"
#include "tools/tavrin-render/runs/run_tool.h"
#include "support/temp_folder.h"

namespace tavrin::test {

using namespace std::chrono_literals;

// A daemon started in the foreground, its output in a log file; stopped by its pid.
class Daemon {
 public:
  Daemon(const std::vector<std::string>& words, const std::filesystem::path& log) {
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {  // only async-signal-safe calls until exec
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(126);
      setpgid(0, 0);  // a terminal's SIGINT goes to the test, which stops the daemon itself
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Daemon() { stop(); }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  bool running() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }

  // SIGTERM, then SIGKILL when it is still there after a few seconds.
  void stop() {
    if (!running()) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits up to `limit` for `ready`; false at the limit.
template <typename Ready>
bool awaitUntil(Ready ready, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// A TCP port of the loopback interface that nothing listens on right now.
inline int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

class TestCluster {
 public:
  static constexpr const char* kNode = "localhost";
  static constexpr const char* kPartition = "test";

  TestCluster() {
    if (geteuid() != 0) {
      skipReason_ = "the test cluster needs root (slurmd runs every job as its user)";
      return;
    }
    for (const char* program :
         {"/usr/sbin/munged", "/usr/sbin/slurmctld", "/usr/sbin/slurmd", "/usr/bin/sbatch"}) {
      if (access(program, X_OK) != 0) {
        skipReason_ = std::string(program) + " is missing (Debian's slurm-wlm and munge packages)";
        return;
      }
    }
    start();
  }
  ~TestCluster() {
    if (!skipReason_.empty()) return;
    // No job may outlive the cluster: cancelled, then awaited until its steps have left.
    slurm({"scancel", "--full", "--partition", kPartition});
    awaitUntil([&] { return slurm({"squeue", "-h"}).out.empty(); }, 30s);
    awaitUntil([&] { return !stepRunning(); }, 15s);
    slurmd_.reset();
    slurmctld_.reset();
    munged_.reset();
  }
  TestCluster(const TestCluster&) = delete;
  TestCluster& operator=(const TestCluster&) = delete;

  // Why the cluster could not start; empty when it runs.
  const std::string& skipReason() const { return skipReason_; }
  const std::filesystem::path& configuration() const { return configuration_; }
  EnvironmentChanges environment() const { return {"SLURM_CONF=" + configuration_.string()}; }

  // A Slurm client command run against this cluster.
  cli::CommandResult slurm(std::vector<std::string> words) const {
    std::vector<std::string> command{"env", "SLURM_CONF=" + configuration_.string()};
    command.insert(command.end(), words.begin(), words.end());
    return cli::runCommand(command, 60s);
  }

  // A configuration naming a controller that nobody runs, with this cluster's munge; the clients
  // give up on it after one short try.
  std::filesystem::path unreachableConfiguration() const {
    const std::filesystem::path file = folder_ / "unreachable.conf";
    std::ofstream(file) << configurationText(freePort(), freePort()) << "MessageTimeout=2\n";
    return file;
  }

 private:
  std::string configurationText(int controllerPort, int nodePort) const {
    const std::string f = folder_.path().string();
    const std::vector<std::string> lines{
        "ClusterName=tavrin",
        "SlurmctldHost=" + hostName() + "(127.0.0.1)",
        "SlurmctldPort=" + std::to_string(controllerPort),
        "SlurmdPort=" + std::to_string(nodePort),
        "AuthType=auth/munge",
        "CredType=cred/munge",
        "AuthInfo=socket=" + f + "/munge.socket",
        "SlurmUser=root",
        "SlurmdUser=root",
        "StateSaveLocation=" + f + "/state",
        "SlurmdSpoolDir=" + f + "/spool",
        "SlurmctldPidFile=" + f + "/slurmctld.pid",
        "SlurmdPidFile=" + f + "/slurmd.pid",
        "ProctrackType=proctrack/linuxproc",
        "TaskPlugin=task/none",
        "SchedulerType=sched/builtin",
        "SelectType=select/cons_tres",
        "SelectTypeParameters=CR_Core",
        "MpiDefault=none",
        "ReturnToService=2",
        "JobAcctGatherType=jobacct_gather/none",
        "AccountingStorageType=accounting_storage/none",
        "NodeName=" + std::string(kNode) + " NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN",
        "PartitionName=" + std::string(kPartition) +
            " Nodes=ALL Default=YES MaxTime=INFINITE State=UP",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  // A job step's socket in slurmd's spool: its slurmstepd is still there.
  bool stepRunning() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "spool", error)) {
      if (entry.path().filename().string().starts_with(std::string(kNode) + "_")) return true;
    }
    return false;
  }

  static std::string hostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    const std::string full = name;
    return full.substr(0, full.find('.'));
  }

  std::string logTail(const char* log) const {
    const std::string text = fileText(folder_ / log);
    return std::string(log) + ": " + text.substr(text.size() > 600 ? text.size() - 600 : 0);
  }

  void start() {
    for (const char* sub : {"state", "spool"}) std::filesystem::create_directories(folder_ / sub);
    {
      std::ofstream key(folder_ / "munge.key", std::ios::binary);
      std::mt19937_64 random{std::random_device{}()};
      for (int i = 0; i < 128; ++i) key.put(static_cast<char>(random()));
    }
    std::filesystem::permissions(folder_ / "munge.key", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
    configuration_ = folder_ / "slurm.conf";
    std::ofstream(configuration_) << configurationText(freePort(), freePort());
    const std::string f = folder_.path().string();
    munged_ = std::make_unique<Daemon>(
        std::vector<std::string>{
            "/usr/sbin/munged", "--foreground", "--key-file=" + f + "/munge.key",
            "--socket=" + f + "/munge.socket", "--pid-file=" + f + "/munged.pid",
            "--seed-file=" + f + "/munge.seed", "--log-file=" + f + "/munged.log"},
        folder_ / "munged.out");
    if (!awaitUntil(
            [&] {
              return std::filesystem::exists(folder_ / "munge.socket") || !munged_->running();
            },
            10s) ||
        !munged_->running()) {
      skipReason_ = "munged did not start; " + logTail("munged.out");
      return;
    }
    slurmctld_ = std::make_unique<Daemon>(
        std::vector<std::string>{"/usr/sbin/slurmctld", "-D", "-f", configuration_.string()},
        folder_ / "slurmctld.log");
    slurmd_ =
        std::make_unique<Daemon>(std::vector<std::string>{"/usr/sbin/slurmd", "-D", "-N", kNode,
                                                          "-f", configuration_.string()},
                                 folder_ / "slurmd.log");
    const bool idle = awaitUntil(
        [&] {
          return !slurmctld_->running() || !slurmd_->running() ||
                 slurm({"sinfo", "-h", "-o", "%t"}).out == "idle\n";
        },
        45s);
    if (!idle || !slurmctld_->running() || !slurmd_->running()) {
      skipReason_ = "the Slurm daemons did not start; " + logTail("slurmctld.log") + "\n" +
                    logTail("slurmd.log");
    }
  }

  TempFolder folder_;
  std::filesystem::path configuration_;
  std::string skipReason_;
  std::unique_ptr<Daemon> munged_;
  std::unique_ptr<Daemon> slurmctld_;
  std::unique_ptr<Daemon> slurmd_;
};

}  // namespace tavrin::test
