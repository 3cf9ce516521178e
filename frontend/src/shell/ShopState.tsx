// The shop settings and the staff session, held once by the shell for the top
// bar and every screen. The settings are read again after every write (the
// repository's revision) and after every announced staff access change (a
// settings save, a restore, a deactivation: staffSession.ts); the session
// follows a sign-in. A load that reads either takes it from here and lists it
// as a dependency, so the hooks lint keeps it honest and it runs again when
// they change.
//
//   const { settings } = useShopState();
//   useAsyncData(() => loadSummary(repository, settings), [repository, settings], [revision]);
import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';
import { LoadingPanel } from '../components/LoadingPanel';
import type { ShopSettings, StaffSession } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { isDesktopShell } from '../runtime/bridge';
import { useAsyncData } from '../repository/useAsyncData';
import { StartFailurePanel } from '../start/StartFailurePanel';
import { StaffAccessContext } from './permissionGate';
import { useStaffSession } from './useStaffSession';

export interface ShopState {
  settings: ShopSettings;
  /** The signed-in staff member; none in demo mode. */
  session: StaffSession | null;
  /** Replaces the known session, as a sign-in answers it. */
  setSession: (session: StaffSession | null) => void;
}

const ShopStateContext = createContext<ShopState | null>(null);

/**
 * The last settings read (at first `initial`, when given), the same object for
 * as long as their content stays the same, so a load that lists them runs
 * again only when they changed. A failed read again keeps them.
 */
function useKnownSettings(read: ShopSettings | undefined, initial: ShopSettings | undefined): ShopSettings | undefined {
  const [known, setKnown] = useState(() => initial && { text: JSON.stringify(initial), settings: initial });
  const text = read === undefined ? undefined : JSON.stringify(read);
  if (read !== undefined && text !== undefined && text !== known?.text) {
    setKnown({ text, settings: read });
    return read;
  }
  return known?.settings;
}

/**
 * Shows `children` once the settings are known: until then the loading panel,
 * or why they could not be read. Settings the caller has just read
 * (`initialSettings`) are shown at once while they are read again.
 */
export function ShopStateProvider({ children, initialSettings }: { children: ReactNode; initialSettings?: ShopSettings | undefined }) {
  const { repository, revision } = useRepository();
  const { session, setSession, accessRevision } = useStaffSession();
  const read = useAsyncData(() => repository.getShopSettings(), [repository], [revision, accessRevision]);
  const settings = useKnownSettings(read.data, initialSettings);
  const value = useMemo(() => settings && { settings, session, setSession }, [settings, session, setSession]);
  // Only the native commands apply the sign-in rule: the browser's demo has no sign-in.
  const loginEnabled = isDesktopShell() && settings?.loginEnabled === true;
  const access = useMemo(() => ({ loginEnabled, session }), [loginEnabled, session]);
  if (value === undefined) return read.error === undefined ? <LoadingPanel /> : <StartFailurePanel message={read.error} />;
  return (
    <ShopStateContext.Provider value={value}>
      <StaffAccessContext.Provider value={access}>{children}</StaffAccessContext.Provider>
    </ShopStateContext.Provider>
  );
}

export function useShopState(): ShopState {
  const value = useContext(ShopStateContext);
  if (value === null) throw new Error('Tolvane screens must be rendered inside ShopStateProvider.');
  return value;
}
