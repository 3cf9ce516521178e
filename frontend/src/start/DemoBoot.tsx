import { LoadingPanel } from '../components/LoadingPanel';

/**
 * The page in a plain browser. It runs on the in-memory demo shop, which is not
 * part of the page yet, so it stays on the start-up state and asks the native
 * side for nothing.
 */
export function DemoBoot() {
  return <LoadingPanel />;
}
