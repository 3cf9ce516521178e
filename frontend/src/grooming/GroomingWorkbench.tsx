import { useMemo, useRef, useState } from 'react';
import { focusInSight } from '../components/focusAfterAction';
import { InlineNotice } from '../components/InlineNotice';
import { useRepository } from '../repository/TolvaneProvider';
import { MemoryMessageHistory } from '../messaging/messageHistories';
import { MessagingService } from '../messaging/MessagingService';
import { TestMessageProvider } from '../messaging/TestMessageProvider';
import type { ShopFloor } from '../visits/useShopFloor';
import { PetWarningStrip } from '../visits/PetWarningStrip';
import { activeWarnings, serviceNames } from '../visits/visitFacts';
import { WorkflowPetHeader } from '../visits/WorkflowParts';
import { WorkflowStatus } from '../visits/WorkflowStatus';
import { GroomingControls } from './GroomingControls';
import { GroomingEditor } from './GroomingEditor';
import { elapsedGroomTime, isEditable, type GroomingItem } from './groomingQueue';
import { PickupDialog } from './PickupDialog';
import { useGroomingActions } from './useGroomingActions';
import { useGroomingDraft } from './useGroomingDraft';
import { VisitContext } from './VisitContext';
import { clientFullName } from '../helpers/clientName';

interface GroomingWorkbenchProps {
  item: GroomingItem;
  floor: ShopFloor;
}

export function GroomingWorkbench({ item, floor }: GroomingWorkbenchProps) {
  const { repository } = useRepository();
  const { appointment, pet, client, groomer } = item;
  const draft = useGroomingDraft(appointment.id);
  const actions = useGroomingActions(item, draft);
  const [pickupOpen, setPickupOpen] = useState(false);
  const notesField = useRef<HTMLTextAreaElement>(null);
  const messaging = useMemo(
    () => new MessagingService({ provider: new TestMessageProvider(), history: new MemoryMessageHistory(), testMode: false, repository }),
    [repository],
  );
  const warnings = activeWarnings(pet);
  const editable = isEditable(appointment) && actions.running === undefined;

  return (
    <section className="workflow-workspace grooming-workbench" aria-labelledby="grooming-pet-name" data-record-id={appointment.id}>
      <WorkflowPetHeader
        pet={pet}
        nameId="grooming-pet-name"
        line={`${clientFullName(client)} · ${serviceNames(appointment)}`}
        side={
          <>
            <WorkflowStatus status={appointment.status} />
            <span>{groomer?.displayName ?? 'Unassigned'}</span>
            <span>{elapsedGroomTime(appointment.groomStartedAt, new Date())}</span>
          </>
        }
      />
      {warnings.length > 0 && <PetWarningStrip title="Handling warnings" warnings={warnings} />}
      <GroomingControls
        appointment={appointment}
        running={actions.running}
        onRun={(action) => void actions.run(action)}
        onAddNote={() => focusInSight(notesField.current)}
        onOpenPickup={() => {
          actions.setNotices({});
          setPickupOpen(true);
        }}
      />
      {actions.notices.error !== undefined && <InlineNotice tone="error">{actions.notices.error}</InlineNotice>}
      {actions.notices.success !== undefined && <InlineNotice tone="success">{actions.notices.success}</InlineNotice>}
      <div className="grooming-workbench__columns">
        <GroomingEditor
          appointment={appointment}
          draft={draft}
          editable={editable}
          busy={actions.running !== undefined}
          notesField={notesField}
          onUseLastGroom={() => void actions.run('last')}
          onError={(error) => actions.setNotices({ error })}
        />
        <VisitContext appointment={appointment} pet={pet} />
      </div>
      {pickupOpen && (
        <PickupDialog
          item={item}
          floor={floor}
          messaging={messaging}
          onClose={() => setPickupOpen(false)}
          onDone={(success) => {
            setPickupOpen(false);
            actions.setNotices({ success });
          }}
        />
      )}
    </section>
  );
}
