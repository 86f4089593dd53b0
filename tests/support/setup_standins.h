// Stand-ins for the routines of the package set-up: each takes the next free slot or handle and
// reports nothing, except the one step told to report a warning. They record the calls made.
// Also PPINIT run over them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/package.h"
#include "interface/package_setup.h"

namespace kelmar::testing {

struct SetupRecord {
  int fail_step = 0;          // step whose routine reports the warning -1 (0: none)
  int fail_compound = 0;      // in step 3, the 1-based compound whose addition reports it
  int next_handle = 0;
  int next_compound = 0;
  int next_model = 0;
  int next_phase = 0;
  int step = 0;               // step of the call in progress, as the stand-ins count it
  std::vector<std::string> calls;
  std::vector<int> srcdef_kinds;
  std::vector<std::vector<int>> phddef_models;
  std::vector<std::pair<int, int>> phddef_kind_key;
  int srckij_n = -1;
  std::vector<int> srckij_list;
  std::vector<int> mdldef_eos_options;
};

inline SetupRecord& setup_record() {
  static SetupRecord r;
  return r;
}

inline void report_if(int step, ErrorList& err) {
  err.reset();
  if (setup_record().fail_step == step) err.append(-1);
}

// Installs the stand-ins into the set-up's routine table.
inline void install_setup_standins(int fail_step = 0, int fail_compound = 0) {
  SetupRecord& r = setup_record();
  r = SetupRecord{};
  r.fail_step = fail_step;
  r.fail_compound = fail_compound;
  SetupRoutines& t = setup_routines();
  t.librst = [](ErrorList& err) {
    setup_record().calls.push_back("LIBRST");
    report_if(1, err);
  };
  t.srcdef = [](int, const int* code, int, const char*, int, int& handle, ErrorList& err) {
    SetupRecord& rec = setup_record();
    rec.calls.push_back("SRCDEF");
    rec.srcdef_kinds.push_back(code[0]);
    handle = ++rec.next_handle;
    const int step = code[0] == 10 ? 2 : code[0] == 13 ? 4 : 6;
    report_if(step, err);
  };
  t.cmpadd = [](int, std::string_view, int& slot, ErrorList& err) {
    SetupRecord& rec = setup_record();
    rec.calls.push_back("CMPADD");
    slot = ++rec.next_compound;
    err.reset();
    if (rec.fail_step == 3 && (rec.fail_compound == 0 || rec.fail_compound == slot)) err.append(-1);
  };
  t.pscdef = [](int, int& slot, bool, std::string_view, int, double, double&, double&, double&,
                double&, double&, double&, ErrorList& err) {
    SetupRecord& rec = setup_record();
    rec.calls.push_back("PSCDEF");
    slot = ++rec.next_compound;
    report_if(5, err);
  };
  t.kijclr = [] { setup_record().calls.push_back("KIJCLR"); };
  t.mdlini = [](ErrorList& err) {
    setup_record().calls.push_back("MDLINI");
    report_if(7, err);
  };
  t.srckij = [](int, int n, const int* list, bool, int, const int*, int, int& instance,
                ErrorList& err) {
    SetupRecord& rec = setup_record();
    rec.calls.push_back("SRCKIJ");
    rec.srckij_n = n;
    rec.srckij_list.assign(list, list + 12);
    instance = 4;
    report_if(8, err);
  };
  t.mdldef = [](int nopt, const int* options, bool, int& slot, ErrorList& err) {
    SetupRecord& rec = setup_record();
    rec.calls.push_back("MDLDEF");
    slot = ++rec.next_model;
    if (options[0] == 3) rec.mdldef_eos_options.assign(options, options + nopt);
    report_if(8 + rec.next_model, err);
  };
  t.phddef = [](int kind, int key, const int* models, int& slot, ErrorList& err) {
    SetupRecord& rec = setup_record();
    rec.calls.push_back("PHDDEF");
    rec.phddef_models.emplace_back(models, models + 8);
    rec.phddef_kind_key.emplace_back(kind, key);
    if (slot == 0) slot = ++rec.next_phase;
    report_if(11 + rec.next_phase, err);
  };
  t.axinit = [](ErrorList& err) {
    setup_record().calls.push_back("AXINIT");
    report_if(15, err);
  };
}

// PPINIT over the stand-ins; the test fails when it does not answer 0.
inline void init_with_standins() {
  install_setup_standins();
  char version[8];
  int32_t count = 0;
  ASSERT_EQ(PPINIT(version, 8, &count), 0);
}

}  // namespace kelmar::testing
