import { LoaderCircle, RotateCcw } from 'lucide-react';
import { useEffect, useId, useRef, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useDialog } from '../../components/useDialog';
import { useSubmission } from '../../components/useSubmission';
import { restartTolvane } from './restartTolvane';

/**
 * Marks everything on the page but `layer` inert while it is shown, so no
 * screen, shortcut target or stale form under it can be used.
 */
function useInertSiblings(layer: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const element = layer.current;
    if (element === null) return;
    const others = [...document.body.children].filter((child) => child !== element && !child.hasAttribute('inert'));
    for (const other of others) other.setAttribute('inert', '');
    return () => {
      for (const other of others) other.removeAttribute('inert');
    };
  }, [layer]);
}

/**
 * Covers the whole window after a restore. The screens below still hold the
 * replaced shop's data, so the only way on is a restart.
 */
export function RestartRequired({ sentence }: { sentence: string }) {
  const sentenceId = useId();
  const layer = useRef<HTMLDivElement>(null);
  // A restart that starts ends this page, so the button stays held.
  const { busy: restarting, error: failure, submit } = useSubmission('Tolvane could not restart. Please try again.', { keepAfterSuccess: true });
  const restartButton = useRef<HTMLButtonElement>(null);
  // A dialog that nothing closes: only the restart ends it.
  useDialog(layer, {});
  useInertSiblings(layer);
  // Taken after the restore dialog, closing in the same update, has handed the focus back below.
  useEffect(() => restartButton.current?.focus(), []);

  const restart = () => submit(restartTolvane);

  return createPortal(
    <div ref={layer} className="restart-required" role="alertdialog" aria-modal="true" aria-labelledby={sentenceId} tabIndex={-1}>
      <div className="restart-required__card">
        <span className="settings-card__icon">
          <RotateCcw size={20} aria-hidden="true" />
        </span>
        <p id={sentenceId} className="restart-required__sentence">
          {sentence}
        </p>
        {failure !== undefined && (
          <p className="settings-notice settings-notice--error" role="alert">
            {failure}
          </p>
        )}
        <button type="button" className="primary-button" ref={restartButton} onClick={restart} disabled={restarting}>
          {restarting && <LoaderCircle size={16} className="settings-loading__spinner" aria-hidden="true" />}
          Restart now
        </button>
      </div>
    </div>,
    document.body,
  );
}
