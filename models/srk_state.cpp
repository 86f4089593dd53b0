// Cache control and phase state of the cubic equation of state: the family's checkCache
// (SRKCHG) and setupState (SRKPHS).
//
// SRKCHG keys the prepared state by the CallCounter, the StateCounter, the model slot and the
// derivative orders prepared, so that the classes of one PHPROP call share one set-up and the
// temperature-dependent terms are redone only when an input changed, a higher temperature
// order is wanted or another model slot takes over. SRKPHS prepares the state in a fixed order:
// pure terms at T, binary parameters at T (both only when LTEMP), the mixing rule, the root of
// the requested state and the mixture translation.
#include "models/srk.h"

namespace kelmar {

void SRKCHG(Counter call_counter, Counter state_counter, int lt, int ln, int islot, bool& lsetup,
            bool& ltemp) {
  EosMixtureState& st = detail::eos_mixture_state;
  if (call_counter != st.LASTCALL) {
    lsetup = true;
    st.LASTLN = ln;
    if (state_counter == st.LASTSTATE) {
      if (lt > st.LASTLT) {
        ltemp = true;
        st.LASTLT = lt;
      } else if (islot == st.LASTSLOT) {
        ltemp = false;
      } else {
        ltemp = true;
        st.LASTLT = lt;
      }
    } else {
      ltemp = true;
      st.LASTLT = lt;
    }
  } else if (islot != st.LASTSLOT) {
    lsetup = true;
    ltemp = true;
    st.LASTLN = ln;
    st.LASTLT = lt;
  } else if (lt > st.LASTLT) {
    lsetup = true;
    ltemp = true;
    st.LASTLN = ln;
    st.LASTLT = lt;
  } else if (ln > st.LASTLN) {
    lsetup = true;
    ltemp = false;
    st.LASTLN = ln;
  } else {
    lsetup = false;
    ltemp = false;
  }
  st.LASTCALL = call_counter;
  st.LASTSTATE = state_counter;
  st.LASTSLOT = islot;
}

void SRKPHS(bool ltemp, int lt, int ln, const int* opts, int ireq, int& ifound, int& iaux,
            double t, double p, int nc, const int* list, const double* x, ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  err.reset();
  st.RULE = opts[2];
  if (ltemp) {
    SRKATD(opts, lt, t, nc, list, err);
    if (err.count > 0) return;
    if (st.RULE == 3) {
      SRKKL3(opts[3], opts[4], opts[5], lt, t, nc, list);
    } else {
      SRKKIJ(opts[3], lt, t, nc, list);
    }
  }
  if (ireq == -1) return;
  if (ireq < 0 || ireq > 9 || d.RootType[ireq] == kRootNotServed) {
    err.append(kSrkStateNotServed);
    return;
  }
  switch (st.RULE) {
    case 1: SRKMR1(opts[3], lt, ln, t, p, nc, list, x, err); break;
    case 2: SRKGEM(opts[3], 1, lt, ln, t, p, nc, list, x, err); break;
    case 3: SRKMR3(lt, ln, t, p, nc, list, x, err); break;
    case 4: SRKGEM(opts[3], 2, lt, ln, t, p, nc, list, x, err); break;
    case 5: SRKGEM(opts[3], 3, lt, ln, t, p, nc, list, x, err); break;
    case 6: SRKGEM(opts[3], 4, lt, ln, t, p, nc, list, x, err); break;
    case 7: SRKGEM(opts[3], 5, lt, ln, t, p, nc, list, x, err); break;
    default: SRKMR0(lt, ln, t, p, nc, list, x, err); break;
  }
  if (err.count > 0) return;
  SRKROO(ireq, ifound, iaux, t, p);
  SRKVTM(lt, nc, list, x, err);
}

}  // namespace kelmar
