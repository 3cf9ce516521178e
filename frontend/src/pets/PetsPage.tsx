import { useCallback, useRef, useState } from 'react';
import { ArchiveDrawer } from '../clients/browser/ArchiveDrawer';
import { RecordBrowser, type RecordBrowserWords } from '../clients/browser/RecordBrowser';
import { EmptyRecordPrompt, RecordScreen } from '../clients/browser/RecordScreen';
import { recordPageSize, useRouteDrawer, useRouteSelection, type RecordSearchActions, type SearchRequest } from '../clients/browser/useRecordSearch';
import { DrawerPanel } from '../components/DrawerPanel';
import { InlineNotice } from '../components/InlineNotice';
import { useHeldAction } from '../components/useHeldAction';
import type { GroomingDraft, GroomingRecord, Id, Pet } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { PetDetail } from './PetDetail';
import { PetForm } from './PetForm';
import { PetRow } from './PetRow';
import { PhotoForm } from './PhotoForm';
import { usePetRecord } from './usePetRecord';
import { WarningForm } from './WarningForm';
import './pets.css';
import { failureSentence, saveFailedSentence } from '../helpers/failureSentence';

const words: RecordBrowserWords = {
  label: 'Pet search results',
  searchLabel: 'Search pets',
  placeholder: 'Pet, owner, phone, or breed',
  noun: ['pet', 'pets'],
  loadingLine: 'Finding pets…',
  emptyTitle: 'No pets found',
  emptyLine: 'Try a pet name, owner, phone number, or breed.',
};

/** A booking being filled, which takes the pet's last groom. */
export interface BookingToFill {
  appointmentId?: Id | undefined;
  onLastGroom: (pet: Pet, groom: GroomingRecord | GroomingDraft) => void;
}

interface PetsPageProps {
  routePetId?: Id | undefined;
  routeKey: string;
  startWithNewPet: boolean;
  onOpenClient: (clientId: Id) => void;
  /** Never given by the routes: "Use Last Groom" is offered only with it. */
  booking?: BookingToFill | undefined;
}

/** The pet book: a paged search beside the selected pet's permanent record. */
export function PetsPage({ routePetId, routeKey, startWithNewPet, onOpenClient, booking }: PetsPageProps) {
  const { repository, refresh } = useRepository();
  const searchPets = useCallback(
    (request: SearchRequest) =>
      repository.searchPets(request.text, { page: request.page, pageSize: recordPageSize, includeArchived: request.includeArchived }),
    [repository],
  );
  const search = useRef<RecordSearchActions>(null);
  const [selectedId, setSelectedId] = useRouteSelection(routePetId, routeKey);
  const shown = usePetRecord(selectedId);
  const [petDrawer, setPetDrawer] = useRouteDrawer(startWithNewPet, routeKey);
  const [sideDrawer, setSideDrawer] = useState<'warning' | 'photo'>();
  const [archiving, setArchiving] = useState(false);
  const [pageError, setPageError] = useState<string>();
  const [notice, setNotice] = useState<string>();
  const record = shown.record;
  const pet = record?.pet;

  /**
   * A drawer's refusal shows above the record only while its drawer is open:
   * once cancelled it is over, and the next drawer starts clean.
   */
  const openSideDrawer = (drawer: 'warning' | 'photo') => {
    setPageError(undefined);
    setSideDrawer(drawer);
  };
  const cancelSideDrawer = () => {
    setPageError(undefined);
    setSideDrawer(undefined);
  };

  /** Selecting a row also clears the "Use Last Groom" notice. */
  const select = useCallback(
    (petId: Id) => {
      setNotice(undefined);
      setSelectedId(petId);
    },
    [setSelectedId],
  );

  // "Make primary" and "Use Last Groom" write at once, so each is held while a write runs.
  const recordWrite = useHeldAction();

  /** A write asked for in a drawer or dialog, which shows its refusal itself; the record reloads after it. */
  const write = async (operation: () => Promise<unknown>) => {
    await operation();
    refresh();
  };

  /**
   * A write asked for on the record: its refusal is the page's error, above the
   * record, and is passed on to the drawer or card that asked, which shows it too.
   */
  const actAndPassOn = async (operation: () => Promise<unknown>) => {
    setPageError(undefined);
    try {
      await write(operation);
    } catch (failure) {
      setPageError(failureSentence(failure, saveFailedSentence));
      throw failure;
    }
  };
  /** The same for a button on the record itself, which has nothing of its own to show the refusal in. */
  const act = (operation: () => Promise<unknown>) => actAndPassOn(operation).catch(() => undefined);

  const saved = (savedPet: Pet) => {
    setSelectedId(savedPet.id);
    search.current?.showRecord(savedPet.name, savedPet.status === 'archived');
    setPetDrawer(undefined);
    refresh();
  };

  const fillFromLastGroom = async (current: Pet) => {
    if (booking === undefined || record === undefined) return;
    const last = record.grooms[0];
    if (last === undefined) return;
    try {
      setPageError(undefined);
      const groom = booking.appointmentId === undefined ? last : await repository.useLastGroom(booking.appointmentId);
      booking.onLastGroom(current, groom);
      setNotice(`${current.name}’s last groom is ready for the next booking.`);
    } catch (failure) {
      setPageError(failureSentence(failure, saveFailedSentence));
    }
  };

  return (
    <RecordScreen
      eyebrow="PET RECORDS"
      title="Pets"
      line="Warnings, handling details, photos, and grooming memory at a glance."
      newLabel="New Pet"
      onNew={() => setPetDrawer('create')}
      workspaceLabel="Pet records"
      browser={
        <RecordBrowser
          ref={search}
          words={words}
          load={searchPets}
          selectedId={selectedId}
          onSelect={select}
          Row={PetRow}
        />
      }
    >
      {pageError !== undefined && <InlineNotice tone="error">{pageError}</InlineNotice>}
      {selectedId === undefined ? (
        <EmptyRecordPrompt title="Select a pet" line="Warnings, grooming preferences, and visit history will appear here." />
      ) : shown.missing ? (
        <InlineNotice tone="error">That pet no longer exists.</InlineNotice>
      ) : record === undefined || pet === undefined ? (
        <>
          <p className="record-loading" role="status">
            Opening pet record…
          </p>
          {shown.error !== undefined && <InlineNotice tone="error">{shown.error}</InlineNotice>}
        </>
      ) : (
        <PetDetail
          record={record}
          notice={notice}
          busy={recordWrite.busy}
          actions={{
            onOpenOwner: () => onOpenClient(pet.clientId),
            onEdit: () => setPetDrawer('edit'),
            onArchive: () => setArchiving(true),
            onAddWarning: () => openSideDrawer('warning'),
            onClearWarning: (warning) => actAndPassOn(() => repository.setPetWarningActive(pet.id, warning.id, false)),
            onAddPhoto: () => openSideDrawer('photo'),
            onMakePrimary: (photo) => void recordWrite.run(() => act(() => repository.setPrimaryPetPhoto(pet.id, photo.id))),
            onUseLastGroom: booking === undefined ? undefined : () => void recordWrite.run(() => fillFromLastGroom(pet)),
          }}
        />
      )}
      {petDrawer !== undefined && (petDrawer === 'create' || pet !== undefined) && (
        <DrawerPanel
          title={petDrawer === 'create' ? 'New pet' : `Edit ${pet?.name ?? 'pet'}`}
          eyebrow="PERMANENT PET RECORD"
          description="Record what the grooming team needs without hiding critical handling information."
          onClose={() => setPetDrawer(undefined)}
          wide
        >
          <PetForm
            key={petDrawer === 'create' ? 'new' : pet!.id}
            pet={petDrawer === 'create' ? undefined : pet}
            onSaved={saved}
            onCancel={() => setPetDrawer(undefined)}
          />
        </DrawerPanel>
      )}
      {sideDrawer === 'warning' && pet !== undefined && (
        <WarningForm
          petName={pet.name}
          onAdd={async (input) => {
            await actAndPassOn(() => repository.addPetWarning(pet.id, input));
            setSideDrawer(undefined);
          }}
          onClose={cancelSideDrawer}
        />
      )}
      {sideDrawer === 'photo' && pet !== undefined && (
        <PhotoForm
          petName={pet.name}
          onAdd={async (input) => {
            await actAndPassOn(() => repository.addPetPhoto(pet.id, input));
            setSideDrawer(undefined);
          }}
          onClose={cancelSideDrawer}
        />
      )}
      {archiving && pet !== undefined && (
        <ArchiveDrawer
          title={`Archive ${pet.name}?`}
          description="Past appointments, grooming records, photos, and transactions will remain available."
          sentence={`This removes ${pet.name} from normal pet searches and prevents new bookings.`}
          confirmLabel="Archive pet"
          onArchive={async () => {
            // A refused archive stays inside its confirmation, as on the client record.
            await write(() => repository.archivePet(pet.id));
            search.current?.setIncludeArchived(true);
            setArchiving(false);
          }}
          onClose={() => setArchiving(false)}
        />
      )}
    </RecordScreen>
  );
}
