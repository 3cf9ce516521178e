import { useState } from 'react';
import { useHeldAction } from '../components/useHeldAction';
import { failureSentence } from '../helpers/failureSentence';
import type { FirstRunAdapter, FirstRunSetupResult, LaunchMode } from './firstRunTypes';
import { buildSetupRequest } from './setupRequest';
import { firstFailingStep, stepChecks } from './stepChecks';
import { initialDraft, type WizardDraft } from './wizardModel';

export const stepCount = 6;
export const lastStep = stepCount - 1;

const launchFailureFallback = 'Tolvane could not finish setup. Nothing was intentionally discarded.';

export interface FirstRunCallbacks {
  onComplete?: ((result: FirstRunSetupResult) => void) | undefined;
  onImportRequested?: ((result: FirstRunSetupResult) => void) | undefined;
}

/** The wizard's state: the draft, the step shown, its sentence, and the launch. */
export function useFirstRunWizard(adapter: FirstRunAdapter, { onComplete, onImportRequested }: FirstRunCallbacks) {
  const [draft, setDraft] = useState<WizardDraft>(initialDraft);
  const [step, setStep] = useState(0);
  const [sentence, setSentence] = useState<string>();
  const { running: launching, run } = useHeldAction<LaunchMode>();
  const [result, setResult] = useState<FirstRunSetupResult>();

  const goForward = () => {
    const failure = stepChecks[step]?.(draft);
    setSentence(failure);
    if (failure === undefined) setStep((current) => Math.min(current + 1, lastStep));
  };

  const goBack = () => {
    setSentence(undefined);
    setStep((current) => Math.max(current - 1, 0));
  };

  const launch = async (mode: LaunchMode) => {
    const failing = firstFailingStep(draft);
    if (failing !== undefined) {
      setStep(failing.step);
      setSentence(failing.sentence);
      return;
    }
    await run(async () => {
      setSentence(undefined);
      try {
        const completed = await adapter.completeSetup(buildSetupRequest(draft, mode));
        setResult(completed);
        onComplete?.(completed);
        if (mode === 'import') onImportRequested?.(completed);
      } catch (failure) {
        setSentence(failureSentence(failure, launchFailureFallback));
      }
    }, mode);
  };

  return { draft, updateDraft: setDraft, step, sentence, launching, result, goForward, goBack, launch };
}
