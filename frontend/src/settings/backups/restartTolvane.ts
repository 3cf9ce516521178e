import { invokeCommand } from '../../runtime/bridge';

/**
 * Starts the page over after a restore: the staff sign-in belongs to the shop
 * that was replaced, so it ends first; the reload then opens the restored shop
 * through start-up like a fresh launch.
 */
export async function restartTolvane(): Promise<void> {
  await invokeCommand('logout', {});
  window.location.reload();
}
