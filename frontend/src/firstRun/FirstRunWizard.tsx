import { CircleAlert, ShieldCheck } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useAppearance } from '../shell/useAppearance';
import { CompletionView } from './CompletionView';
import { createDemoFirstRunAdapter } from './demoFirstRunAdapter';
import type { FirstRunAdapter, FirstRunSetupResult } from './firstRunTypes';
import { StepHeading } from './StepHeading';
import { StepProgress } from './StepProgress';
import { BackupsStep } from './steps/BackupsStep';
import { FinishStep } from './steps/FinishStep';
import { HoursStep } from './steps/HoursStep';
import { ServicesStep } from './steps/ServicesStep';
import { ShopStep } from './steps/ShopStep';
import { StaffStep } from './steps/StaffStep';
import { lastStep, useFirstRunWizard } from './useFirstRunWizard';
import { WizardAside, WizardFrame } from './WizardFrame';
import { WizardFooter } from './WizardFooter';
import { finishLead, wizardSteps } from './wizardSteps';
import './firstRun.css';

export interface FirstRunWizardProps {
  /** Writes the setup; without one the setup is only previewed. */
  adapter?: FirstRunAdapter;
  onComplete?: (result: FirstRunSetupResult) => void;
  onImportRequested?: (result: FirstRunSetupResult) => void;
}

/**
 * The setup of a new shop in six steps. Nothing is written until the owner
 * picks how to start on the last step; the adapter then writes it all.
 */
export function FirstRunWizard({ adapter: givenAdapter, onComplete, onImportRequested }: FirstRunWizardProps) {
  const [adapter] = useState(() => givenAdapter ?? createDemoFirstRunAdapter());
  const wizard = useFirstRunWizard(adapter, { onComplete, onImportRequested });
  const { draft, updateDraft, step, sentence, launching, result } = wizard;
  useAppearance();

  // Each new step's heading takes the focus, so the keyboard starts at its top.
  const headingRef = useRef<HTMLHeadingElement>(null);
  const shownStep = useRef(step);
  useEffect(() => {
    if (shownStep.current === step) return;
    shownStep.current = step;
    headingRef.current?.focus();
  }, [step]);

  if (result !== undefined) {
    return (
      <WizardFrame adapter={adapter}>
        <CompletionView result={result} shopName={draft.shop.shopName} backupSchedule={draft.backupSchedule} />
      </WizardFrame>
    );
  }

  const text = wizardSteps[step] ?? wizardSteps[0]!;
  const selectedServices = draft.services.filter((row) => row.selected).length;
  const lead = step === lastStep ? finishLead(draft.staff.length, selectedServices) : text.lead;

  return (
    <WizardFrame
      adapter={adapter}
      aside={
        <WizardAside>
          <StepProgress step={step} />
        </WizardAside>
      }
    >
      {adapter.environment === 'demo' && (
        <div className="settings-notice settings-notice--info first-run-preview" role="note">
          <ShieldCheck size={17} aria-hidden="true" />
          <span>
            <strong>Safe setup preview</strong> This clearly labeled adapter does not write installed Tolvane data.
          </span>
        </div>
      )}
      {sentence !== undefined && (
        <p className="settings-notice settings-notice--error" role="alert">
          <CircleAlert size={17} aria-hidden="true" />
          <span>{sentence}</span>
        </p>
      )}
      <section className="first-run-step settings-card" aria-labelledby="first-run-step-title">
        <StepHeading ref={headingRef} eyebrow={text.eyebrow} heading={text.heading} lead={lead} />
        {step === 0 && <ShopStep shop={draft.shop} onChange={(shop) => updateDraft((current) => ({ ...current, shop }))} />}
        {step === 1 && (
          <HoursStep
            hours={draft.businessHours}
            onChange={(businessHours) => updateDraft((current) => ({ ...current, businessHours }))}
          />
        )}
        {step === 2 && <StaffStep staff={draft.staff} onChange={(staff) => updateDraft((current) => ({ ...current, staff }))} />}
        {step === 3 && (
          <ServicesStep services={draft.services} onChange={(services) => updateDraft((current) => ({ ...current, services }))} />
        )}
        {step === 4 && (
          <BackupsStep
            schedule={draft.backupSchedule}
            retention={draft.backupRetention}
            demoAdapter={adapter.environment === 'demo'}
            onScheduleChange={(backupSchedule) => updateDraft((current) => ({ ...current, backupSchedule }))}
            onRetentionChange={(backupRetention) => updateDraft((current) => ({ ...current, backupRetention }))}
          />
        )}
        {step === lastStep && <FinishStep launching={launching} onLaunch={(mode) => void wizard.launch(mode)} />}
      </section>
      <WizardFooter
        step={step}
        backDisabled={step === 0 || launching !== undefined}
        onBack={wizard.goBack}
        onContinue={step === lastStep ? undefined : wizard.goForward}
      />
    </WizardFrame>
  );
}
