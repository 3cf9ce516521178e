import { useDeferredValue, useMemo, useState } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import { LoadingPanel } from '../components/LoadingPanel';
import { MessagingService } from '../messaging/MessagingService';
import { StoredMessageHistory } from '../messaging/messageHistories';
import { TestMessageProvider } from '../messaging/TestMessageProvider';
import { useRepository } from '../repository/TolvaneProvider';
import { CandidateColumn } from './CandidateColumn';
import { ComposeColumn } from './ComposeColumn';
import { HistoryColumn } from './HistoryColumn';
import { filterMessageCandidates, firstListed, searchWords } from './messageCandidates';
import './messages.css';
import { PreviewDraftHistory } from './previewDraftHistory';
import { useCompose } from './useCompose';
import { useMessageHistory } from './useMessageHistory';
import { useMessagesScreen } from './useMessagesScreen';
import { useMessageTemplates } from './useMessageTemplates';

interface MessagesPageProps {
  /** Only tomorrow's visits still to be confirmed (the dashboard's follow-up). */
  confirmationsOnly?: boolean;
}

/** Texts to clients about their visits, from editable templates, with the recent history beside them. */
export function MessagesPage({ confirmationsOnly = false }: MessagesPageProps) {
  const { repository } = useRepository();
  const [search, setSearch] = useState('');
  const deferredSearch = useDeferredValue(search);
  const [listedVisits, setListedVisits] = useState(firstListed);
  // A search runs over every visit of the window, so the first one reads them all.
  const [searchedOnce, setSearchedOnce] = useState(false);
  const screen = useMessagesScreen(confirmationsOnly, searchedOnce ? Number.POSITIVE_INFINITY : listedVisits);
  const templates = useMessageTemplates();
  const history = useMessageHistory();
  // E-mail is not delivered yet: previews go to the test provider and are kept as drafts.
  const service = useMemo(
    () =>
      new MessagingService({
        provider: new TestMessageProvider(),
        history: new PreviewDraftHistory(new StoredMessageHistory(repository)),
        testMode: true,
        repository,
      }),
    [repository],
  );

  const { data } = screen;
  const offered = useMemo(() => data?.candidates ?? [], [data]);
  const listed = useMemo(() => filterMessageCandidates(offered, deferredSearch), [offered, deferredSearch]);
  const searching = searchWords(deferredSearch).length > 0;
  const petNames = useMemo(
    () => new Map((data?.candidates ?? []).map(({ appointment, pet }) => [appointment.id, pet.name])),
    [data],
  );
  const compose = useCompose(data, offered, templates, service, history.reload);

  if (data === undefined) {
    return screen.error !== undefined ? (
      <div className="messages-page">
        <InlineNotice tone="error">{screen.error}</InlineNotice>
      </div>
    ) : (
      <LoadingPanel message="Loading upcoming appointments…" />
    );
  }
  return (
    <div className="messages-page">
      <header className="page-heading page-heading--top">
        <div>
          <p className="page-eyebrow">CUSTOMER CARE</p>
          <h1>Messages</h1>
          <p className="page-heading__line">Text clients from live appointment, pet, and phone records.</p>
        </div>
        <div className="messages-badges">
          {data.readiness.mode !== 'live' && <span className="messages-setup-badge">SETUP MODE · NOT DELIVERED YET</span>}
          <span className="messages-chip">Tolvane messaging</span>
        </div>
      </header>
      <div className="messages-columns">
        <CandidateColumn
          candidates={listed}
          count={searching || data.complete ? listed.length : data.total}
          search={search}
          onSearch={(text) => {
            setSearch(text);
            if (searchWords(text).length > 0) setSearchedOnce(true);
          }}
          more={
            data.complete
              ? undefined
              : searching
                ? { reading: true, total: data.total }
                : { reading: screen.loading, total: data.total, show: () => setListedVisits((shown) => shown + firstListed) }
          }
          selectedId={compose.candidate?.appointment.id}
          onChoose={compose.choose}
          confirmationsOnly={confirmationsOnly}
        />
        <ComposeColumn compose={compose} templates={templates} readiness={data.readiness} historyLabel={service.historyLabel} />
        <HistoryColumn history={history} petNames={petNames} />
      </div>
    </div>
  );
}
