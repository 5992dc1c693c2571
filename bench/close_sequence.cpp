// What a close costs with a full log of 99 entries, as the program runs it:
// each round is a run, whose start loads the log through its recorder and
// whose close is the recorder's trim + append + save (the trim keeps it at
// 99). The close reads nothing, since the file has not changed since the
// start read it; the bench fails if it does. The start's load is timed
// apart. Also how many caption comparisons a load makes for growing logs,
// to see how the load grows with the log.
//
//   bench_close [FOLDER] [CLOSES]   the log is written in FOLDER (default: .)
//   bench_close --log FILE          only writes a full log (99 entries) to FILE
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ExactRecord.h"
#include "core/Options.h"
#include "core/RunRecorder.h"
#include "log/LogFile.h"
#include "platform/FileSystem.h"

namespace {

// The texts a run in the en-US formats leaves, so records are as long as
// real ones.
class FixedClock : public Clock {
 public:
  std::string ShortDateText() override { return "12/16/2025"; }
  std::string LongTimeText() override { return "5:42:07 PM"; }
  LocalTime Now() override { return LocalTime{2025, 12, 16, 17, 42, 7, -300}; }
};

// One entry a day, oldest first, as a log fills up: start date as caption.
void FillLog(RunLog& log, int entries) {
  for (int i = 0; i < entries; ++i) {
    int month = 1 + (i / 28) % 12, day = 1 + i % 28, year = 2024 + i / (28 * 12);
    LogItem* item = log.Add();
    log.SetCaption(item,
                   std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year));
    log.AddSubItem(item, "8:0" + std::to_string(i % 10) + ":15 AM");
    log.AddSubItem(item, "5:1" + std::to_string(i % 10) + ":40 PM");
    log.AddSubItem(item, "9 Hrs : " + std::to_string(10 + i % 50) + " Mins : 25Sec");
  }
}

// The platform's file system, counting what is opened for reading.
class CountingFileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override { return fs_.FileExists(path); }
  std::unique_ptr<Stream> OpenRead(const std::string& path) override {
    ++reads;
    return fs_.OpenRead(path);
  }
  std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override {
    return fs_.CreateReplacement(path);
  }
  bool CopyToNew(const std::string& from, const std::string& to) override {
    return fs_.CopyToNew(from, to);
  }
  FileStamp Stamp(const std::string& path) override { return fs_.Stamp(path); }
  bool MoveToNew(const std::string& from, const std::string& to) override {
    return fs_.MoveToNew(from, to);
  }
  std::unique_ptr<Stream> OpenAppend(const std::string& path) override {
    return fs_.OpenAppend(path);
  }
  int reads = 0;

 private:
  FileSystem& fs_ = DefaultFileSystem();
};

long comparisons = 0;
int CountingCompare(const char* a, const char* b) {
  ++comparisons;
  return DefaultCaptionCompare()(a, b);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--log") == 0) {
    RunLog log;
    FillLog(log, 99);
    return SaveLogFile(log, argv[2], true) ? 0 : 1;
  }
  std::string folder = argc > 1 ? argv[1] : ".";
  int closes = argc > 2 ? std::atoi(argv[2]) : 200;
  RunStart run{"12/16/2025", "8:15:00 AM", folder + "/"};
  std::string path = LogFilePath(run);
  FixedClock clock;
  Options options;
  options.SetLimit(99);

  {
    RunLog log;
    FillLog(log, 99);
    SaveLogFile(log, path, true);
  }

  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  std::vector<double> loadUs, closeUs;
  CountingFileSystem fs;
  for (int i = 0; i < closes; ++i) {
    RunLog log;
    RunRecorder recorder;
    auto t0 = Clock::now();
    recorder.LoadLog(log, path, fs);
    auto t1 = Clock::now();
    fs.reads = 0;
    recorder.Record(log, options.Limit(), run, "9 Hrs : 27 Mins : 40Sec", 34060, kEndedClosed,
                    clock, nullptr, fs);
    auto t2 = Clock::now();
    if (log.Count() != 99) {
      std::fprintf(stderr, "log holds %zu entries, not 99\n", log.Count());
      return 1;
    }
    if (fs.reads != 0) {
      std::fprintf(stderr, "the close read the log %d times; it has not changed since the start\n",
                   fs.reads);
      return 1;
    }
    loadUs.push_back(us(t1 - t0));
    closeUs.push_back(us(t2 - t1));
  }
  double mean = 0;
  for (double t : closeUs) mean += t;
  mean /= static_cast<double>(closeUs.size());
  std::printf(
      "close entries=99 closes=%d mean_us=%.1f median_us=%.1f min_us=%.1f max_us=%.1f"
      " median_start_load_us=%.1f\n",
      closes, mean, Median(closeUs), *std::min_element(closeUs.begin(), closeUs.end()),
      *std::max_element(closeUs.begin(), closeUs.end()), Median(loadUs));

  // The same file format at other lengths; only the load's comparisons count.
  for (int n : {25, 50, 99, 200, 400}) {
    {
      RunLog log;
      FillLog(log, n);
      SaveLogFile(log, path, true);
    }
    RunLog log(&CountingCompare);
    comparisons = 0;
    LoadLogFile(log, path);
    double nlogn = n * std::log2(static_cast<double>(n));
    std::printf("compare entries=%d comparisons=%ld per_entry=%.1f n_log2_n=%.0f n2_half=%d\n", n,
                comparisons, static_cast<double>(comparisons) / n, nlogn, n * (n - 1) / 2);
  }
  std::remove(path.c_str());
  return 0;
}
